// Y'CbCr 4:2:0 codes, limited range: 8-bit BT.709, or 10-bit with the BT.709 or BT.2020 matrix,
// dithered or not. At 10 bits the dither is the same sequence, one 10-bit code value wide.
#pragma once

#include "core/YuvFormat.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace huecast {

// Packed float RGB of width × height pixels.
struct RgbImage {
    const float* rgb = nullptr;
    int width = 0;
    int height = 0;
};

// The three planes, Y then Cb then Cr, w·h + 2·cw·ch codes with cw = ⌈w/2⌉ and ch = ⌈h/2⌉.
// ditherSeed: the frame number a dithered frame's noise is seeded by; none: no dither.
std::vector<uint8_t> encodeEightBitPlanes(const RgbImage& image, std::optional<int32_t> ditherSeed);

// The 10-bit codes (64..940 luma, 64..960 chroma) of the same three planes.
std::vector<uint16_t> encodeTenBitPlanes(const RgbImage& image, YuvMatrix matrix,
                                         ChromaSiting siting, std::optional<int32_t> ditherSeed);

} // namespace huecast
