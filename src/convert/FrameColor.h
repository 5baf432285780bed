// A CPU processor applied to a frame in place.
#pragma once

#include "color/ViewProcessor.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// On row bands of the shared pool; a CPU processor may be shared read-only.
void applyInParallel(const OCIO_NAMESPACE::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame);
// A view, with its guard.
void applyInParallel(const ViewProcessor& view, FloatFrame& frame);

} // namespace huecast
