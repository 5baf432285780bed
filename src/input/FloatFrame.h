// A frame as packed float RGB, rows from the top, framed to the display window.
#pragma once

#include "input/SourceImage.h"

#include <OpenImageIO/imagebuf.h>

namespace huecast {

// Three float channels R, G, B, origin (0, 0), contiguous interleaved pixels.
using FloatFrame = OIIO::ImageBuf;

// Not filled: the caller writes every pixel. No pixels (framePixels is null) when out of memory.
FloatFrame makeFloatFrame(int width, int height);

FloatFrame readFloatFrame(SourceImage& image);

inline float* framePixels(FloatFrame& frame) { return static_cast<float*>(frame.localpixels()); }
inline const float* framePixels(const FloatFrame& frame) {
    return static_cast<const float*>(frame.localpixels());
}

} // namespace huecast
