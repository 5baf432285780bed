// The convert command: every frame through the display transform (or to a colour space) to YUV,
// raw RGB or OpenEXR.
#pragma once

#include "convert/ConvertRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// The display and view a run of this request shows through: those it names, the configuration's
// defaults for what it leaves empty.
DisplayChoice resolvedDisplay(const ConvertRequest& request,
                              const OCIO_NAMESPACE::ConstConfigRcPtr& config);

// Returns the exit status, 0: every failure is thrown.
int runConvert(const ConvertRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
