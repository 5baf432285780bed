// A CPU processor applied to a frame in place.
#pragma once

#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// On row bands of the shared pool; a CPU processor may be shared read-only.
void applyInParallel(const OCIO_NAMESPACE::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame);

} // namespace huecast
