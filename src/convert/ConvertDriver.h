// The convert command: every frame through the display transform (or to a colour space) to YUV,
// raw RGB or OpenEXR.
#pragma once

#include "convert/ConvertRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Returns the exit status, 0: every failure is thrown.
int runConvert(const ConvertRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
