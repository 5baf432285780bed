// The compare command: how each frame of one input differs from the same frame of another.
#pragma once

#include "compare/CompareRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Writes a line per frame and the summary line; returns 0, or throws frameAboveFlipLimit once
// every line is out. Every other failure is thrown.
int runCompare(const CompareRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
