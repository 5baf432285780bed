// The libraries' thread pools, sized by the CPUs this job may use.
#pragma once

namespace huecast {

// Sizes OpenImageIO's pool (which also runs the row bands) and OpenEXR's for this many CPUs (at
// least 1). Call before anything uses either: OpenImageIO starts its pool on first use.
void sizeThreadPools(unsigned cpus);

} // namespace huecast
