// The bake command: the transform convert would apply, as a GPU shader or a LUT file.
#pragma once

#include "bake/BakeRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Writes the one line; returns the exit status, 0: every failure is thrown.
int runBake(const BakeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
