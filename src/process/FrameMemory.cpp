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
    (void)mallopt(M_TRIM_THRESHOLD, keptAtTop);
}

} // namespace huecast
