// A frame as packed float RGB, rows from the top, framed to the display window.
#pragma once

#include "core/FrameSize.h"
#include "input/SourceImage.h"

#include <OpenImageIO/imagebuf.h>

namespace huecast {

// Three float channels R, G, B, origin (0, 0), contiguous interleaved pixels.
using FloatFrame = OIIO::ImageBuf;

// Not filled: the caller writes every pixel. No pixels (framePixels is null) when out of memory.
FloatFrame makeFloatFrame(int width, int height);

FloatFrame readFloatFrame(SourceImage& image);

// The selected layer's alpha as one float channel over the same display window (0 outside the
// data window), or an empty buffer (not initialized) when the layer has none. Read only where an
// output carries alpha; call after readFloatFrame, which refuses what cannot be read.
OIIO::ImageBuf readAlphaPlane(SourceImage& image);

// The pixel memory of a frame of this size.
inline uint64_t floatFrameBytes(const FrameSize& size) {
    return 12 * static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
}

// The size of the frame readFloatFrame gives, and the most memory it holds at once while reading
// it: the data window's pixels, with the stored values or the display window's cut beside them.
FrameSize floatFrameSize(const SourceImage& image);
uint64_t readFloatFrameBytes(const SourceImage& image);

inline float* framePixels(FloatFrame& frame) { return static_cast<float*>(frame.localpixels()); }
inline const float* framePixels(const FloatFrame& frame) {
    return static_cast<const float*>(frame.localpixels());
}

} // namespace huecast
