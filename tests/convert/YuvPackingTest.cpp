// The 10-bit layouts byte by byte, against the pixel formats' definitions.
#include "convert/YuvPacking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace huecast {
namespace {

// A 2x2 frame's planes: four luma codes, one Cb, one Cr; each code's bytes tell its place.
const std::vector<uint16_t> planes{0x040, 0x123, 0x3AC, 0x3FF, 0x201, 0x2FE};

TEST(YuvPacking, PlanarKeepsTheCodesInTheLowBitsLittleEndian) {
    EXPECT_EQ(packTenBit(planes, 4, YuvFormat::yuv420p10le),
              (std::vector<uint8_t>{0x40, 0x00, 0x23, 0x01, 0xAC, 0x03, 0xFF, 0x03, 0x01, 0x02,
                                    0xFE, 0x02}));
}

TEST(YuvPacking, P010InterleavesChromaWithTheCodesInTheHighBits) {
    // 0x123 << 6 = 0x48C0, 0x201 << 6 = 0x8040, 0x2FE << 6 = 0xBF80.
    EXPECT_EQ(packTenBit(planes, 4, YuvFormat::p010le),
              (std::vector<uint8_t>{0x00, 0x10, 0xC0, 0x48, 0x00, 0xEB, 0xC0, 0xFF, 0x40, 0x80,
                                    0x80, 0xBF}));
    // Two chroma samples of each plane: Cb and Cr alternate, Cb first.
    const std::vector<uint16_t> wide{1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5};
    const std::vector<uint8_t> bytes = packTenBit(wide, 8, YuvFormat::p010le);
    const std::vector<uint8_t> chroma(bytes.begin() + 16, bytes.end());
    EXPECT_EQ(chroma, (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x40, 0x01}));
}

} // namespace
} // namespace huecast
