// The inspect command: every frame's statistics and exposure, in frame order, one line each.
#pragma once

#include "inspect/InspectRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Writes a line per frame and the summary line; returns 0, or throws the first check of
// --fail-on that a frame broke, once every line is out. Every other failure is thrown, but for
// a list's input, whose error line goes on standard output; the status is then the first such.
int runInspect(const InspectRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
