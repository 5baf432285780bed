// Bytes are put one by one, so the stream is little-endian on any machine.
#include "convert/YuvPacking.h"

namespace huecast {

// Serialises 10-bit codes as two bytes each, keeping the plane order for yuv420p10le and
// interleaving chroma for any other format.
std::vector<uint8_t> packTenBit(const std::vector<uint16_t>& planes, size_t lumaSize,
                                YuvFormat format) {
    std::vector<uint8_t> bytes(2 * planes.size());
    const auto put = [&](size_t at, uint16_t word) {
        bytes[2 * at] = static_cast<uint8_t>(word & 0xFFu);
        bytes[2 * at + 1] = static_cast<uint8_t>(word >> 8);
    };
    if (format == YuvFormat::yuv420p10le) {
        for (size_t i = 0; i < planes.size(); ++i)
            put(i, planes[i]);
        return bytes;
    }
    // A 4x2 frame has 12 codes, 8 of them luma, which leaves 2 each for Cb and Cr.
    const size_t chromaSize = (planes.size() - lumaSize) / 2;
    // Shifted six places up, code 940 becomes 0xEB00, stored as bytes 00 EB.
    for (size_t i = 0; i < lumaSize; ++i)
        put(i, static_cast<uint16_t>(planes[i] << 6));
    for (size_t k = 0; k < chromaSize; ++k) {
        put(lumaSize + 2 * k, static_cast<uint16_t>(planes[lumaSize + k] << 6));
        put(lumaSize + 2 * k + 1, static_cast<uint16_t>(planes[lumaSize + chromaSize + k] << 6));
    }
    return bytes;
}

} // namespace huecast
