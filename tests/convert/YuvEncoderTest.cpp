// A stream frame is its planes' codes in the stream's layout.
#include "convert/YuvEncoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace huecast {
namespace {

// The planes from encodeTenBitPlanes serve as the reference. Both sides use dither seed 7, so
// their codes agree and any difference lies in the layout.
TEST(YuvEncoder, StreamFormatsLayOutTheSameCodes) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-0.1f, 1.1f);
    for (const auto& [w, h] : {std::pair{3, 3}, std::pair{6, 4}, std::pair{7, 33}}) {
        std::vector<float> rgb(static_cast<size_t>(3 * w * h));
        for (float& v : rgb)
            v = value(rng);
        const auto pixels = static_cast<size_t>(w * h);
        // Odd sides round up: 3x3 has 9 luma and 4 samples per chroma plane, 17 codes or 34 bytes.
        const size_t chroma = static_cast<size_t>(((w + 1) / 2) * ((h + 1) / 2));
        const RgbImage image{rgb.data(), w, h};
        const std::vector<uint16_t> codes =
            encodeTenBitPlanes(image, YuvMatrix::bt2020nc, ChromaSiting::center, 7);
        // Joins two bytes, low one first, whatever the host's byte order.
        const auto word = [](const std::vector<uint8_t>& bytes, size_t at) {
            return static_cast<uint16_t>(bytes[2 * at] | bytes[2 * at + 1] << 8);
        };
        const std::vector<uint8_t> planar = encodeYuvStreamFrame(
            image, {.stream = {YuvFormat::yuv420p10le, YuvMatrix::bt2020nc}, .ditherSeed = 7});
        const std::vector<uint8_t> p010 = encodeYuvStreamFrame(
            image, {.stream = {YuvFormat::p010le, YuvMatrix::bt2020nc}, .ditherSeed = 7});
        ASSERT_EQ(planar.size(), 2 * codes.size());
        ASSERT_EQ(p010.size(), 2 * codes.size());
        for (size_t i = 0; i < codes.size(); ++i)
            ASSERT_EQ(word(planar, i), codes[i]) << "sample " << i;
        // P010 keeps the code in the upper ten bits, so white's 940 is stored as 60160.
        for (size_t i = 0; i < pixels; ++i)
            ASSERT_EQ(word(p010, i), codes[i] << 6) << "luma " << i;
        for (size_t k = 0; k < chroma; ++k) {
            // The planar codes hold all Cb before all Cr, while P010 alternates them. At 3x3 with
            // k = 1, words 11 and 12 come from codes 10 and 14.
            ASSERT_EQ(word(p010, pixels + 2 * k), codes[pixels + k] << 6) << "Cb " << k;
            ASSERT_EQ(word(p010, pixels + 2 * k + 1), codes[pixels + chroma + k] << 6)
                << "Cr " << k;
        }
        // A default stream description must give the 8-bit planes byte for byte.
        EXPECT_EQ(encodeYuvStreamFrame(image, {.stream = {}, .ditherSeed = 7}),
                  encodeEightBitPlanes(image, 7));
    }
}

} // namespace
} // namespace huecast
