// The convert command: every frame through the display transform to YUV or OpenEXR.
#pragma once

#include "core/Options.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

void runConvert(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
