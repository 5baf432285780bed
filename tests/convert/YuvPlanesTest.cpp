// The planes' codes against the encoding rules read independently, plus fixed values.
#include "convert/YuvPlanes.h"

#include "core/RowBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace huecast {
namespace {

// The rules read independently of the encoder's loops: the dither offset of every byte comes from
// where its draws sit in the generator's sequence, and the value before rounding is computed
// exactly (in double) from the BT.709 formulas. Only the 32-bit arithmetic order is left out; the
// fixed cases below pin that down.

// The uniform values of the first `count` draws of xorshift32 (13, 17, 5) from a state.
std::vector<float> uniformDraws(uint32_t state, size_t count) {
    std::vector<float> u(count);
    for (float& value : u) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        value = static_cast<float>(state >> 8) * 0x1p-24f;
    }
    return u;
}

// The plain per-pixel rule of the undithered BT.709 luma, in the encoder's 32-bit order: round
// half away from zero, then limit; not-a-number ends at the lower limit.
uint8_t scalarLuma(const float* p) {
    const float luma = p[2] * 0.0722f + (p[0] * 0.2126f + p[1] * 0.7152f);
    const float rounded = std::round(luma * 219.0f + 16.0f);
    if (!(rounded >= 16.0f))
        return 16;
    return static_cast<uint8_t>(std::min(rounded, 235.0f));
}

uint32_t seedFor(int32_t frameNumber) {
    const uint32_t seed = static_cast<uint32_t>(frameNumber) ^ 0xA341316Cu;
    return seed == 0 ? 1u : seed;
}

// A walk pair started from u[0] and u[1], then stepped with each following pair: the offset
// walkA - walkB after each of `steps` steps.
std::vector<float> walkOffsets(const float* u, size_t steps) {
    const auto fold = [](float v) { return 1.0f - std::fabs(1.0f - std::fabs(v)); };
    float a = u[0];
    float b = u[1];
    std::vector<float> offsets(steps);
    for (size_t s = 0; s < steps; ++s) {
        a = fold((u[2 * s + 2] - 0.5f) * 0.9f + a);
        b = fold((u[2 * s + 3] - 0.5f) * 0.9f + b);
        offsets[s] = a - b;
    }
    return offsets;
}

// The dither offset of every byte of a w × h frame, laid out like the frame. Each luma row draws
// a starting pair and a pair per pixel; after all luma rows, each chroma row draws a starting pair
// and two pairs per block, the first for Cb and the second for Cr.
std::vector<float> ditherOffsets(uint32_t state, size_t w, size_t h) {
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    const size_t lumaRowDraws = 2 + 2 * w, chromaRowDraws = 2 + 4 * cw;
    const std::vector<float> u = uniformDraws(state, h * lumaRowDraws + ch * chromaRowDraws);
    std::vector<float> offsets(w * h + 2 * cw * ch);
    for (size_t y = 0; y < h; ++y) {
        const std::vector<float> row = walkOffsets(&u[y * lumaRowDraws], w);
        std::copy(row.begin(), row.end(), offsets.begin() + static_cast<ptrdiff_t>(y * w));
    }
    for (size_t i = 0; i < ch; ++i) {
        const std::vector<float> row =
            walkOffsets(&u[h * lumaRowDraws + i * chromaRowDraws], 2 * cw);
        for (size_t j = 0; j < cw; ++j) {
            offsets[w * h + i * cw + j] = row[2 * j];
            offsets[w * h + cw * ch + i * cw + j] = row[2 * j + 1];
        }
    }
    return offsets;
}

// A stream's coefficients and code ranges: luma weights, then per plane scale, offset and the
// highest code; the lowest code is the offset of the luma plane.
struct Rules {
    double kr, kb;
    double lumaScale, lumaLow, lumaHigh;
    double chromaScale, chromaOffset, chromaHigh;
};
constexpr Rules bt709Bits8{0.2126, 0.0722, 219.0, 16.0, 235.0, 112.0, 128.0, 240.0};
constexpr Rules bt709Bits10{0.2126, 0.0722, 876.0, 64.0, 940.0, 448.0, 512.0, 960.0};
constexpr Rules bt2020Bits10{0.2627, 0.0593, 876.0, 64.0, 940.0, 448.0, 512.0, 960.0};

// The exact value of every code before dither and rounding, laid out like the frame: luma per
// pixel, and chroma from the mean colour difference over each 2 × 2 block clipped to the image.
std::vector<double> exactValues(const std::vector<float>& rgb, size_t w, size_t h,
                                const Rules& r = bt709Bits8) {
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    const auto pixel = [&](size_t x, size_t y) { return &rgb[3 * (y * w + x)]; };
    const double kg = 1.0 - r.kr - r.kb;
    const auto luma = [&](const float* p) { return r.kr * p[0] + kg * p[1] + r.kb * p[2]; };
    std::vector<double> values(w * h + 2 * cw * ch);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            values[y * w + x] = r.lumaScale * luma(pixel(x, y)) + r.lumaLow;
    for (size_t i = 0; i < ch; ++i) {
        for (size_t j = 0; j < cw; ++j) {
            double blue = 0.0, red = 0.0, count = 0.0;
            for (size_t y = 2 * i; y < std::min(2 * i + 2, h); ++y) {
                for (size_t x = 2 * j; x < std::min(2 * j + 2, w); ++x) {
                    const float* p = pixel(x, y);
                    blue += p[2] - luma(p);
                    red += p[0] - luma(p);
                    count += 1.0;
                }
            }
            values[w * h + i * cw + j] =
                r.chromaScale * (blue / count) / (1.0 - r.kb) + r.chromaOffset;
            values[w * h + cw * ch + i * cw + j] =
                r.chromaScale * (red / count) / (1.0 - r.kr) + r.chromaOffset;
        }
    }
    return values;
}

// How far from a half an exact value must lie for 32-bit arithmetic to round it the same way;
// for inputs of a few units the encoder's rounding errors stay well below it.
constexpr double undecidedWithin = 1e-3;

// The lowest and highest code a value may become: rounded and limited to low..high (not-a-number
// to low), with both neighbours allowed when the value lies within undecidedWithin of a half.
std::pair<int, int> allowedBytes(double value, double low, double high) {
    if (std::isnan(value))
        return {static_cast<int>(low), static_cast<int>(low)};
    const auto limit = [&](double v) { return static_cast<int>(std::clamp(v, low, high)); };
    return {limit(std::round(value - undecidedWithin)), limit(std::round(value + undecidedWithin))};
}

// Checks every code of an encoded frame against the rules, the dither offsets given or none;
// returns how many codes lay so close to a half that either neighbour passed.
template <class Sample>
size_t expectFollowsTheRules(const std::vector<Sample>& frame, const std::vector<float>& rgb,
                             size_t w, size_t h, const std::vector<float>* offsets,
                             const Rules& rules = bt709Bits8) {
    const std::vector<double> exact = exactValues(rgb, w, h, rules);
    EXPECT_EQ(frame.size(), exact.size());
    size_t undecided = 0;
    for (size_t k = 0; k < std::min(frame.size(), exact.size()); ++k) {
        const double dither = offsets ? (*offsets)[k] : 0.0;
        const auto [low, high] = allowedBytes(exact[k] + dither, rules.lumaLow,
                                              k < w * h ? rules.lumaHigh : rules.chromaHigh);
        undecided += low != high ? 1 : 0;
        if (frame[k] < low || frame[k] > high) {
            ADD_FAILURE() << "byte " << k << " is " << int(frame[k]) << ", expected " << low
                          << (low != high ? " or " + std::to_string(high) : std::string())
                          << " (exact value " << exact[k] << ", dither " << dither << ")";
            break;
        }
    }
    return undecided;
}

// Mostly in-range values with some negatives, values above one, NaN and infinities.
std::vector<float> randomFrame(std::mt19937& rng, int w, int h) {
    std::uniform_real_distribution<float> nominal(0.0f, 1.0f);
    std::uniform_real_distribution<float> wide(-1.5f, 2.5f);
    std::uniform_int_distribution<int> kind(0, 99);
    std::vector<float> rgb(static_cast<size_t>(3 * w * h));
    for (float& v : rgb) {
        const int k = kind(rng);
        if (k < 2)
            v = std::numeric_limits<float>::quiet_NaN();
        else if (k < 3)
            v = (k % 2 ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity();
        else if (k < 20)
            v = wide(rng);
        else
            v = nominal(rng);
    }
    return rgb;
}

std::optional<int32_t> seedIf(bool dither, int32_t frameNumber) {
    return dither ? std::optional(frameNumber) : std::nullopt;
}

std::vector<uint8_t> encode(const std::vector<float>& rgb, int w, int h, int32_t frameNumber,
                            bool dither) {
    return encodeEightBitPlanes({rgb.data(), w, h}, seedIf(dither, frameNumber));
}

std::vector<float> solid(int w, int h, float r, float g, float b) {
    std::vector<float> rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

// Random sizes, the smallest and odd ones, and frames tall enough that luma and chroma rows alike
// split into several bands, each of which jumps its generator ahead to where one pass from the
// top would stand.
std::vector<std::pair<int, int>> testSizes(std::mt19937& rng, int randomCount) {
    std::uniform_int_distribution<int> side(1, 19);
    std::vector<std::pair<int, int>> sizes{{1, 1}, {3, 3}, {1, 7}, {7, 1}, {2, 2}, {64, 9}};
    for (int k = 0; k < randomCount; ++k)
        sizes.emplace_back(side(rng), side(rng));
    const std::pair<int, int> tall[] = {{5, 101}, {33, 257}, {1, 199}, {63, 127}};
    for (const auto& [w, h] : tall) {
        EXPECT_GT(planRowBands((h + 1) / 2, 2).size(), 1u) << w << "x" << h;
        sizes.emplace_back(w, h);
    }
    return sizes;
}

TEST(YuvPlanes, FollowsTheRulesOnRandomFrames) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int32_t> number(std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max());
    const std::vector<std::pair<int, int>> sizes = testSizes(rng, 200);
    size_t undecided = 0, bytes = 0;
    for (const auto& [w, h] : sizes) {
        const std::vector<float> rgb = randomFrame(rng, w, h);
        const int32_t frameNumber = number(rng);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " frame " << frameNumber);
        const auto uw = static_cast<size_t>(w), uh = static_cast<size_t>(h);
        const std::vector<float> offsets = ditherOffsets(seedFor(frameNumber), uw, uh);
        const std::vector<uint8_t> plain = encode(rgb, w, h, frameNumber, false);
        const std::vector<uint8_t> dithered = encode(rgb, w, h, frameNumber, true);
        undecided += expectFollowsTheRules(plain, rgb, uw, uh, nullptr);
        undecided += expectFollowsTheRules(dithered, rgb, uw, uh, &offsets);
        bytes += plain.size() + dithered.size();
        if (testing::Test::HasFailure())
            return;
    }
    // Values near a half allow either byte; they must stay rare, or the comparison proves little.
    EXPECT_LT(undecided * 100, bytes) << undecided << " of " << bytes << " bytes undecided";
}

TEST(YuvPlanes, FrameSizesFollowTheChromaRounding) {
    struct SizeCase {
        int w, h;
        size_t bytes;
    };
    for (const SizeCase c : {SizeCase{1, 1, 3}, SizeCase{3, 3, 17}, SizeCase{4, 2, 12},
                             SizeCase{5, 1, 11}, SizeCase{2, 5, 16}}) {
        EXPECT_EQ(encode(solid(c.w, c.h, 0.5f, 0.5f, 0.5f), c.w, c.h, 0, true).size(), c.bytes)
            << c.w << "x" << c.h;
    }
}

TEST(YuvPlanes, UnditheredLumaFastPathEqualsScalarRule) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 67);
    std::uniform_int_distribution<int> code(14, 237);
    std::uniform_int_distribution<int> nudge(-3, 3);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int k = 0; k < 300; ++k) {
        const int w = side(rng), h = side(rng);
        std::vector<float> rgb = randomFrame(rng, w, h);
        // Every fourth pixel a grey a few ulps from a rounding half, where fast rounding slips.
        for (size_t i = 0; i < rgb.size(); i += 3) {
            if (pick(rng) != 0)
                continue;
            float g = (static_cast<float>(code(rng)) + 0.5f - 16.0f) / 219.0f;
            for (int n = nudge(rng); n != 0; n += n > 0 ? -1 : 1)
                g = std::nextafter(g, n > 0 ? 2.0f : -2.0f);
            rgb[i] = rgb[i + 1] = rgb[i + 2] = g;
        }
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        std::vector<uint8_t> scalar(pixels);
        for (size_t i = 0; i < pixels; ++i)
            scalar[i] = scalarLuma(&rgb[3 * i]);
        const std::vector<uint8_t> frame = encode(rgb, w, h, k, false);
        ASSERT_TRUE(std::equal(scalar.begin(), scalar.end(), frame.begin()))
            << w << "x" << h << " iteration " << k;
    }
}

TEST(YuvPlanes, KnownColoursWithoutDither) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ColourCase {
        const char* name;
        float r, g, b;
        uint8_t y, cb, cr;
    };
    const ColourCase cases[] = {
        {"black", 0, 0, 0, 16, 128, 128},         {"white", 1, 1, 1, 235, 128, 128},
        {"red", 1, 0, 0, 63, 102, 240},           {"green", 0, 1, 0, 173, 42, 26},
        {"blue", 0, 0, 1, 32, 240, 118},          {"grey half", 0.5f, 0.5f, 0.5f, 126, 128, 128},
        {"above one", 2, 2, 2, 235, 128, 128},    {"below zero", -1, -1, -1, 16, 128, 128},
        {"NaN red", nan, 0.5f, 0.5f, 16, 16, 16},
    };
    for (const ColourCase& c : cases) {
        const std::vector<uint8_t> bytes = encode(solid(2, 2, c.r, c.g, c.b), 2, 2, 0, false);
        const std::vector<uint8_t> expected{c.y, c.y, c.y, c.y, c.cb, c.cr};
        EXPECT_EQ(bytes, expected) << c.name;
    }
}

TEST(YuvPlanes, ChromaBlocksAreClippedAtOddEdges) {
    // Red, red, blue in a row and in a column: the second chroma sample covers blue alone.
    const std::vector<float> rgb{1, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> expected{63, 63, 32, 102, 240, 240, 118};
    EXPECT_EQ(encode(rgb, 3, 1, 0, false), expected);
    EXPECT_EQ(encode(rgb, 1, 3, 0, false), expected);
}

TEST(YuvPlanes, FrameZeroDithersFromItsFirstDraws) {
    // Frame 0 seeds 0xA341316C, whose first draws 0x28F2889A and 0x45DF792A start the first luma
    // walk pair at walkA = 0.15995073 and walkB = 0.27294117.
    const std::vector<float> u = uniformDraws(seedFor(0), 2 + 2 * 4);
    ASSERT_EQ(u[0], 2683528 * 0x1p-24f);
    ASSERT_EQ(u[1], 4579193 * 0x1p-24f);
    const std::vector<float> offsets = walkOffsets(u.data(), 4);

    // A row of four greys, each a hair below and then a hair above the value that its offset
    // would carry onto 100.5: the bytes tell on which side of the expected offset the encoder's
    // lies, for each of the first four steps.
    constexpr double hair = 1e-3;
    std::vector<float> below, above;
    for (const float offset : offsets) {
        ASSERT_GT(std::fabs(offset), 0.05f); // large enough that a lost dither shows
        for (const auto& [side, row] : {std::pair{-hair, &below}, std::pair{hair, &above}}) {
            const auto grey = static_cast<float>((100.5 - offset + side - 16.0) / 219.0);
            row->insert(row->end(), {grey, grey, grey});
        }
    }
    const std::vector<uint8_t> low = encode(below, 4, 1, 0, true);
    const std::vector<uint8_t> high = encode(above, 4, 1, 0, true);
    EXPECT_EQ(std::vector<uint8_t>(low.begin(), low.begin() + 4),
              (std::vector<uint8_t>{100, 100, 100, 100}));
    EXPECT_EQ(std::vector<uint8_t>(high.begin(), high.begin() + 4),
              (std::vector<uint8_t>{101, 101, 101, 101}));
}

TEST(YuvPlanes, FrameNumberThatWouldSeedZeroSeedsOne) {
    // 0xA341316C would seed 0, which xorshift never leaves, and so never dither; it seeds 1, as
    // 0xA341316D does.
    std::mt19937 rng(3);
    const std::vector<float> rgb = randomFrame(rng, 9, 5);
    const auto wouldBeZero = static_cast<int32_t>(0xA341316Cu);
    const std::vector<uint8_t> dithered = encode(rgb, 9, 5, wouldBeZero, true);
    EXPECT_NE(dithered, encode(rgb, 9, 5, wouldBeZero, false));
    EXPECT_EQ(dithered, encode(rgb, 9, 5, static_cast<int32_t>(0xA341316Du), true));
    const std::vector<float> offsets = ditherOffsets(1, 9, 5);
    expectFollowsTheRules(dithered, rgb, 9, 5, &offsets);
}

TEST(YuvPlanes, ThirtyTwoBitArithmeticInTheDocumentedOrder) {
    // Values that land exactly on a half only in 32-bit floats in the documented order; adding
    // the products in another order, or exact arithmetic, gives the byte below.
    // Y' = B·Kb + (R·Kr + G·Kg), then × 219 + 16: 141.5.
    const std::vector<float> luma{0x1.3b71c8p-1f, 0x1.1faaa2p-1f, 0x1.1d5ed8p-1f};
    EXPECT_EQ(encode(luma, 1, 1, 0, false)[0], 142);
    // Cb = ((B - Y') × 112) / (1 × 0.9278) + 128: 201.5.
    const std::vector<float> blue{0x1.f31b7ap-1f, 0x1.3797b4p-3f, 0x1.fe6a6ep-1f};
    EXPECT_EQ(encode(blue, 1, 1, 0, false)[1], 202);
}

TEST(YuvPlanes, DitherIsSmallAndDeterministic) {
    std::mt19937 rng(11);
    for (int k = 0; k < 20; ++k) {
        const int w = 16 + k, h = 9 + k % 4;
        const std::vector<float> rgb = randomFrame(rng, w, h);
        const std::vector<uint8_t> plain = encode(rgb, w, h, k, false);
        const std::vector<uint8_t> dithered = encode(rgb, w, h, k, true);
        ASSERT_EQ(plain.size(), dithered.size());
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_LE(std::abs(plain[i] - dithered[i]), 1) << "byte " << i;
        EXPECT_NE(plain, dithered);
        EXPECT_EQ(encode(rgb, w, h, k, true), dithered);
        EXPECT_NE(encode(rgb, w, h, k + 1, true), dithered);
    }
}

// The 10-bit streams follow the same rules at four times the scale, with the matrix of the
// display's signal, and the same dither one code wide.
TEST(YuvPlanes, TenBitCodesFollowTheRulesOfTheirMatrix) {
    std::mt19937 rng(1701);
    std::uniform_int_distribution<int32_t> number(-5000, 5000);
    const std::pair<YuvMatrix, Rules> matrices[] = {{YuvMatrix::bt709, bt709Bits10},
                                                    {YuvMatrix::bt2020nc, bt2020Bits10}};
    for (const auto& [matrix, rules] : matrices) {
        size_t undecided = 0, codes = 0;
        for (const auto& [w, h] : testSizes(rng, 60)) {
            const std::vector<float> rgb = randomFrame(rng, w, h);
            const int32_t frameNumber = number(rng);
            SCOPED_TRACE(testing::Message()
                         << (matrix == YuvMatrix::bt2020nc ? "BT.2020 " : "BT.709 ") << w << "x"
                         << h << " frame " << frameNumber);
            const auto uw = static_cast<size_t>(w), uh = static_cast<size_t>(h);
            const std::vector<float> offsets = ditherOffsets(seedFor(frameNumber), uw, uh);
            for (const bool dither : {false, true}) {
                const std::vector<uint16_t> frame = encodeTenBitPlanes(
                    {rgb.data(), w, h}, matrix, ChromaSiting::center, seedIf(dither, frameNumber));
                undecided +=
                    expectFollowsTheRules(frame, rgb, uw, uh, dither ? &offsets : nullptr, rules);
                codes += frame.size();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        EXPECT_LT(undecided * 100, codes) << undecided << " of " << codes << " codes undecided";
    }
}

TEST(YuvPlanes, TenBitKnownColoursWithoutDither) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ColourCase {
        const char* name;
        YuvMatrix matrix;
        float r, g, b;
        uint16_t y, cb, cr;
    };
    // Full-intensity bars of both matrices, as broadcast tables give them in 10 bits.
    const ColourCase cases[] = {
        {"black", YuvMatrix::bt2020nc, 0, 0, 0, 64, 512, 512},
        {"white", YuvMatrix::bt2020nc, 1, 1, 1, 940, 512, 512},
        {"709 red", YuvMatrix::bt709, 1, 0, 0, 250, 409, 960},
        {"709 green", YuvMatrix::bt709, 0, 1, 0, 691, 167, 105},
        {"709 blue", YuvMatrix::bt709, 0, 0, 1, 127, 960, 471},
        {"2020 red", YuvMatrix::bt2020nc, 1, 0, 0, 294, 387, 960},
        {"2020 green", YuvMatrix::bt2020nc, 0, 1, 0, 658, 189, 100},
        {"2020 blue", YuvMatrix::bt2020nc, 0, 0, 1, 116, 960, 476},
        {"above one", YuvMatrix::bt2020nc, 3, 3, 3, 940, 512, 512},
        {"NaN", YuvMatrix::bt709, nan, 0.5f, 0.5f, 64, 64, 64},
    };
    for (const ColourCase& c : cases) {
        const std::vector<float> rgb = solid(2, 2, c.r, c.g, c.b);
        EXPECT_EQ(
            encodeTenBitPlanes({rgb.data(), 2, 2}, c.matrix, ChromaSiting::center, std::nullopt),
            (std::vector<uint16_t>{c.y, c.y, c.y, c.y, c.cb, c.cr}))
            << c.name;
    }
}

} // namespace
} // namespace huecast
