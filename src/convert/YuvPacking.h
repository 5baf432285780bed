// 10-bit codes laid out as the stream's bytes.
#pragma once

#include "core/YuvFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace huecast {

// planes: Y, Cb, Cr one after another, lumaSize codes of luma. Little-endian 16-bit words: the
// codes in the low bits, plane after plane (yuv420p10le), or the luma plane then Cb and Cr
// interleaved in one plane, the codes in the high bits (p010le).
std::vector<uint8_t> packTenBit(const std::vector<uint16_t>& planes, size_t lumaSize,
                                YuvFormat format);

} // namespace huecast
