// The I420 encoder against a plain reference of the encoding rules, plus fixed colour values.
#include "convert/YuvEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace huecast {
namespace {

// xorshift32 (13, 17, 5), drawn in pairs for two folded walks.
struct RefGenerator {
    uint32_t state;
    uint32_t draw() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    static float uniform(uint32_t x) { return static_cast<float>(x >> 8) / 16777216.0f; }
};

uint32_t refSeed(int32_t frameNumber) {
    const uint32_t seed = static_cast<uint32_t>(frameNumber) ^ 0xA341316Cu;
    return seed == 0 ? 1u : seed;
}

struct RefWalk {
    float a = 0.0f;
    float b = 0.0f;
    void start(RefGenerator& g) {
        a = RefGenerator::uniform(g.draw());
        b = RefGenerator::uniform(g.draw());
    }
    static float fold(float v) { return 1.0f - std::fabs(1.0f - std::fabs(v)); }
    float step(RefGenerator& g) {
        const float ua = RefGenerator::uniform(g.draw());
        const float ub = RefGenerator::uniform(g.draw());
        a = fold((ua - 0.5f) * 0.9f + a);
        b = fold((ub - 0.5f) * 0.9f + b);
        return a - b;
    }
};

uint8_t refByte(float v, float high) {
    const float r = std::round(v);
    if (std::isnan(r) || r < 16.0f)
        return 16;
    return static_cast<uint8_t>(std::min(r, high));
}

float refLuma(const float* p) {
    const float kr = 0.2126f, kg = 0.7152f, kb = 0.0722f;
    return p[2] * kb + (p[0] * kr + p[1] * kg);
}

// The encoding written out pixel by pixel, with an explicit initial generator state.
std::vector<uint8_t> refEncode(const std::vector<float>& rgb, int w, int h, uint32_t initialState,
                               bool dither) {
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    std::vector<uint8_t> out(static_cast<size_t>(w * h + 2 * cw * ch), 0);
    RefGenerator g{initialState};
    RefWalk walk;
    for (int y = 0; y < h; ++y) {
        if (dither)
            walk.start(g);
        for (int x = 0; x < w; ++x) {
            const float* p = &rgb[static_cast<size_t>(3 * (y * w + x))];
            float v = refLuma(p) * 219.0f + 16.0f;
            v += dither ? walk.step(g) : 0.0f;
            out[static_cast<size_t>(y * w + x)] = refByte(v, 235.0f);
        }
    }
    uint8_t* cb = out.data() + w * h;
    uint8_t* cr = cb + cw * ch;
    for (int i = 0; i < ch; ++i) {
        if (dither)
            walk.start(g);
        for (int j = 0; j < cw; ++j) {
            float sb = 0.0f, sr = 0.0f;
            int n = 0;
            for (int y = 2 * i; y <= 2 * i + 1 && y < h; ++y)
                for (int x = 2 * j; x <= 2 * j + 1 && x < w; ++x) {
                    const float* p = &rgb[static_cast<size_t>(3 * (y * w + x))];
                    const float l = refLuma(p);
                    sb += p[2] - l;
                    sr += p[0] - l;
                    ++n;
                }
            float vb = (sb * 112.0f) / (static_cast<float>(n) * 0.9278f) + 128.0f;
            if (dither)
                vb += walk.step(g);
            cb[i * cw + j] = refByte(vb, 240.0f);
            float vr = (sr * 112.0f) / (static_cast<float>(n) * 0.7874f) + 128.0f;
            if (dither)
                vr += walk.step(g);
            cr[i * cw + j] = refByte(vr, 240.0f);
        }
    }
    return out;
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

std::vector<uint8_t> encode(const std::vector<float>& rgb, int w, int h, int32_t frameNumber,
                            bool dither) {
    return encodeYuvFrame(rgb.data(), w, h, frameNumber, dither);
}

std::vector<float> solid(int w, int h, float r, float g, float b) {
    std::vector<float> rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

TEST(YuvEncoder, MatchesReferenceOnRandomFrames) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> side(1, 19);
    std::uniform_int_distribution<int32_t> number(std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max());
    std::vector<std::pair<int, int>> sizes{{1, 1}, {3, 3}, {1, 7}, {7, 1}, {2, 2}, {64, 9}};
    for (int k = 0; k < 200; ++k)
        sizes.emplace_back(side(rng), side(rng));
    for (const auto& [w, h] : sizes) {
        const std::vector<float> rgb = randomFrame(rng, w, h);
        const int32_t frameNumber = number(rng);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " frame " << frameNumber);
        for (const bool dither : {false, true})
            ASSERT_EQ(encode(rgb, w, h, frameNumber, dither),
                      refEncode(rgb, w, h, refSeed(frameNumber), dither))
                << "dither " << dither;
    }
}

TEST(YuvEncoder, FrameSizesFollowTheChromaRounding) {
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

TEST(YuvEncoder, UnditheredLumaFastPathEqualsScalarRule) {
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
        encodeLumaScalar(rgb.data(), pixels, scalar.data());
        const std::vector<uint8_t> frame = encode(rgb, w, h, k, false);
        ASSERT_TRUE(std::equal(scalar.begin(), scalar.end(), frame.begin()))
            << w << "x" << h << " iteration " << k;
    }
}

TEST(YuvEncoder, KnownColoursWithoutDither) {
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

TEST(YuvEncoder, ChromaBlocksAreClippedAtOddEdges) {
    // Red, red, blue in a row and in a column: the second chroma sample covers blue alone.
    const std::vector<float> rgb{1, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> expected{63, 63, 32, 102, 240, 240, 118};
    EXPECT_EQ(encode(rgb, 3, 1, 0, false), expected);
    EXPECT_EQ(encode(rgb, 1, 3, 0, false), expected);
}

TEST(YuvEncoder, DitherGeneratorStartsFromFrameNumber) {
    RefGenerator g{refSeed(0)};
    EXPECT_EQ(g.state, 0xA341316Cu);
    EXPECT_EQ(g.draw(), 0x28F2889Au);
    EXPECT_EQ(g.draw(), 0x45DF792Au);
    EXPECT_FLOAT_EQ(RefGenerator::uniform(0x28F2889Au), 0.15995073f);
    EXPECT_FLOAT_EQ(RefGenerator::uniform(0x45DF792Au), 0.27294117f);

    // First luma byte of frame 0: a grey picked so that the dither offset moves it by one.
    RefGenerator first{0xA341316Cu};
    RefWalk walk;
    walk.start(first);
    EXPECT_FLOAT_EQ(walk.a, 0.15995073f);
    EXPECT_FLOAT_EQ(walk.b, 0.27294117f);
    const float offset = walk.step(first);
    ASSERT_GT(std::fabs(offset), 0.01f);
    const float value = 100.5f - offset / 2.0f; // rounds one way alone, the other way dithered
    const float grey = (value - 16.0f) / 219.0f;
    const std::vector<float> rgb = solid(1, 1, grey, grey, grey);
    const uint8_t plain = encode(rgb, 1, 1, 0, false)[0];
    const uint8_t dithered = encode(rgb, 1, 1, 0, true)[0];
    EXPECT_EQ(dithered, refByte(refLuma(rgb.data()) * 219.0f + 16.0f + offset, 235.0f));
    EXPECT_NE(dithered, plain);

    // 0xA341316C would seed 0, which xorshift never leaves; it seeds 1 instead.
    const auto special = static_cast<int32_t>(0xA341316Cu);
    EXPECT_EQ(refSeed(special), 1u);
    RefGenerator one{1};
    EXPECT_EQ(one.draw(), 0x42021u);
    std::mt19937 rng(3);
    const std::vector<float> frame = randomFrame(rng, 9, 5);
    EXPECT_EQ(encode(frame, 9, 5, special, true), refEncode(frame, 9, 5, 1, true));
}

TEST(YuvEncoder, DitherIsSmallAndDeterministic) {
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

} // namespace
} // namespace huecast
