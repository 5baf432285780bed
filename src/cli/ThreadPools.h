// The libraries' thread pools, sized by the CPUs this job may use.
#pragma once

namespace huecast {

// Sizes OpenImageIO's pool (which also runs the row bands) and OpenEXR's by usableCpus(). Call
// before anything uses either: OpenImageIO starts its pool on first use.
void sizeThreadPools();

} // namespace huecast
