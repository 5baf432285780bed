// Which row of the failure table an exception stands for, the colour library's own included.
#pragma once

#include "core/Failures.h"

namespace huecast {

// The failure for the exception being handled; call only inside a catch handler. An Error is its
// own row, an OpenColorIO exception is ocio_error and any other standard exception the fixed
// input_error; an exception of no standard type goes on up.
const Failure& currentFailure();

} // namespace huecast
