// Raw planar float frames (planes G, B, R) from standard input.
#pragma once

#include "core/Options.h"
#include "input/FloatFrame.h"

#include <cstdio>

namespace huecast {

FloatFrame readStdinFloatFrame(const FrameSize& size, std::FILE* stream = stdin);

} // namespace huecast
