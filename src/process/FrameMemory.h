// How the process keeps the memory of large frame buffers between frames.
#pragma once

namespace huecast {

// Keeps freed frame-sized blocks in the heap for the next frame instead of handing them back
// to the system: a block mapped fresh for every frame costs a page fault per 4 KiB and the
// system's zero fill, on every thread that allocates. All threads share the one heap, so what
// it keeps is what the frames in flight needed at most. Call before any thread starts.
void keepFrameMemoryBetweenFrames();

// Hands what the heap holds free back to the system, all but its top alike: for a spare once it
// has readied, whose measuring and baking left more free than any job starts with.
void releaseFreeMemory();

} // namespace huecast
