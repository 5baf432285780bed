// Raw planar float frames (planes G, B, R) from standard input.
#pragma once

#include "core/FrameSize.h"
#include "input/FloatFrame.h"

#include <cstdint>
#include <cstdio>

namespace huecast {

FloatFrame readStdinFloatFrame(const FrameSize& size, std::FILE* stream = stdin);

// The most memory readStdinFloatFrame holds at once for a frame of this size.
uint64_t readStdinFloatFrameBytes(const FrameSize& size);

} // namespace huecast
