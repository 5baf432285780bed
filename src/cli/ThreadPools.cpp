// A job given part of a machine (an affinity mask, a cgroup quota) runs as many threads as it has
// CPUs, not as many as the machine has: more would only take turns on the same CPUs.
#include "cli/ThreadPools.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/thread.h>

#include <cstdlib>
#include <string>

namespace huecast {

void sizeThreadPools(unsigned cpuCount) {
    const int cpus = static_cast<int>(cpuCount);
    // OpenImageIO starts its pool at the size this variable gives, or the machine's processor
    // count, and only then applies the attribute: on a large node that would start and stop
    // dozens of threads. Still one thread here, so changing the environment is safe; in a spare's
    // job the pool's threads wait idle, and the attribute below resizes the pool.
    setenv("OPENIMAGEIO_THREADS", std::to_string(cpus).c_str(), 1);
    // The calling thread takes part in OpenImageIO's work: its pool has cpus - 1 threads.
    OIIO::attribute("threads", cpus);
    // A spare's pool was started for the CPUs of when it started: the job's count is set here.
    OIIO::default_thread_pool()->resize(cpus - 1);
    // With one CPU, OpenEXR decodes and encodes on the calling thread (-1: no pool) instead of
    // handing every chunk to a single other thread and waiting for it.
    OIIO::attribute("exr_threads", cpus > 1 ? cpus : -1);
}

} // namespace huecast
