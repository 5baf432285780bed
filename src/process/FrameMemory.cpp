#include "process/FrameMemory.h"

#include <malloc.h>

namespace huecast {

void keepFrameMemoryBetweenFrames() {
    // The largest threshold the allocator accepts: a 1080p frame of packed float RGB (24 MiB)
    // and everything smaller come from the heap; larger frames are still mapped one by one.
    constexpr int largestHeapBlock = 32 * 1024 * 1024;
    // Never shrink the heap's top while running: the next frame asks for the same again.
    constexpr int keptAtTop = 1024 * 1024 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    // One heap for every thread: a block one thread frees serves the next frame on any other.
    // With a heap per thread, each would keep the most its own thread ever held, and a run on
    // many CPUs would hold many times what its frames need, past a limit it was sized to fit.
    (void)mallopt(M_ARENA_MAX, 1);
    (void)mallopt(M_TRIM_THRESHOLD, keptAtTop);
}

void releaseFreeMemory() { (void)malloc_trim(0); }

} // namespace huecast
