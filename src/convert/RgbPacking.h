// A converted frame as the bytes of a raw RGB format.
#pragma once

#include "convert/RgbFormat.h"

#include <cstdint>
#include <optional>

namespace huecast {

// Packed float RGB of width × height pixels, and the layer's alpha as one float a pixel, or null
// where the layer has none (alpha 1).
struct RgbPixels {
    const float* rgb = nullptr;
    const float* alpha = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Fills out, rgbFrameBytes long, on row bands of the shared pool. Half floats are the nearest
// (ties to even); codes are rounded half away from zero and clamped, 8-bit colour codes after
// the dither seeded by ditherSeed when there is one (the frame number), drawn in the order of the
// bytes a row at a time (a walk started per row, stepped per colour sample), as the YUV stream
// draws its own.
void packRgbFrame(const RgbPixels& pixels, RgbFormat format, std::optional<int32_t> ditherSeed,
                  uint8_t* out);

} // namespace huecast
