// Which row of the failure table an exception stands for, the colour library's own included.
#pragma once

#include "core/Error.h"
#include "core/Failures.h"

namespace huecast {

// The failure for the exception being handled; call only inside a catch handler. An Error is its
// own row, an OpenColorIO exception is ocio_error and any other standard exception the fixed
// input_error; an exception of no standard type goes on up.
const Failure& currentFailure();

// The same as an Error, keeping an Error's detail and giving any other exception's own message
// as the library's.
Error currentError();

} // namespace huecast
