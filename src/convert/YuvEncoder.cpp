// Y'CbCr with BT.709 coefficients, 4:2:0, limited range; the dither comes from an
// xorshift32 generator seeded by the frame number, so a frame always gives the same bytes.
#include "convert/YuvEncoder.h"

#include "core/Error.h"
#include "core/RowBands.h"
#include "core/StandardStreams.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace huecast {

namespace {

constexpr float kr = 0.2126f;
constexpr float kg = 0.7152f;
constexpr float kb = 0.0722f;

float lumaOf(const float* p) { return p[2] * kb + (p[0] * kr + p[1] * kg); }

// Round half away from zero, then limit; not-a-number ends at the lower limit.
uint8_t toCode(float value, float low, float high) {
    float rounded = std::round(value);
    if (!(rounded >= low))
        rounded = low;
    if (rounded > high)
        rounded = high;
    return static_cast<uint8_t>(rounded);
}

// One xorshift32 step is linear over GF(2): a 32x32 bit matrix, stored as the images of the 32
// unit vectors. Its powers let a band of rows start where the sequential draws would be.
using BitMatrix = std::array<uint32_t, 32>;

uint32_t applyMatrix(const BitMatrix& m, uint32_t x) {
    uint32_t result = 0;
    for (int bit = 0; x != 0; ++bit, x >>= 1)
        if (x & 1u)
            result ^= m[static_cast<size_t>(bit)];
    return result;
}

uint32_t xorshift(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The step matrix raised to 2^k, for k from 0 to 63.
const std::array<BitMatrix, 64>& stepPowers() {
    static const std::array<BitMatrix, 64> powers = [] {
        std::array<BitMatrix, 64> p{};
        for (size_t bit = 0; bit < 32; ++bit)
            p[0][bit] = xorshift(1u << bit);
        for (size_t k = 1; k < 64; ++k)
            for (size_t bit = 0; bit < 32; ++bit)
                p[k][bit] = applyMatrix(p[k - 1], p[k - 1][bit]);
        return p;
    }();
    return powers;
}

class DitherGenerator {
public:
    explicit DitherGenerator(int32_t frameNumber)
        : state_(static_cast<uint32_t>(frameNumber) ^ 0xA341316Cu) {
        if (state_ == 0)
            state_ = 1;
    }
    float uniform() {
        state_ = xorshift(state_);
        return static_cast<float>(state_ >> 8) * 0x1p-24f;
    }
    // The state after count more draws, without drawing them.
    void skip(uint64_t count) {
        for (size_t k = 0; count != 0; ++k, count >>= 1)
            if (count & 1u)
                state_ = applyMatrix(stepPowers()[k], state_);
    }

private:
    uint32_t state_;
};

// Two folded random walks; their difference is an offset in (-1, 1) code values.
class DitherWalk {
public:
    void start(DitherGenerator& generator) {
        walkA_ = generator.uniform();
        walkB_ = generator.uniform();
    }
    float step(DitherGenerator& generator) {
        const float uA = generator.uniform();
        const float uB = generator.uniform();
        walkA_ = fold((uA - 0.5f) * 0.9f + walkA_);
        walkB_ = fold((uB - 0.5f) * 0.9f + walkB_);
        return walkA_ - walkB_;
    }

private:
    static float fold(float v) { return 1.0f - std::fabs(1.0f - std::fabs(v)); }
    float walkA_ = 0.0f;
    float walkB_ = 0.0f;
};

// Undithered luma, several pixels at a time: clamping before rounding gives the same
// byte, and on [16, 235] adding one half and truncating rounds half away from zero.
void encodeLumaFast(const float* rgb, size_t pixelCount, uint8_t* luma) {
    for (size_t i = 0; i < pixelCount; ++i) {
        const float* p = rgb + 3 * i;
        float v = (p[2] * kb + (p[0] * kr + p[1] * kg)) * 219.0f + 16.0f;
        v = v >= 16.0f ? v : 16.0f;
        v = v <= 235.0f ? v : 235.0f;
        luma[i] = static_cast<uint8_t>(static_cast<int32_t>(v + 0.5f));
    }
}

// Rows [firstRow, endRow) of the dithered luma plane; generator stands at firstRow's draws.
void encodeLumaDithered(const float* rgb, size_t width, size_t firstRow, size_t endRow,
                        DitherGenerator& generator, uint8_t* luma) {
    DitherWalk walk;
    for (size_t row = firstRow; row < endRow; ++row) {
        walk.start(generator);
        for (size_t i = row * width; i < (row + 1) * width; ++i) {
            const float value = lumaOf(rgb + 3 * i) * 219.0f + 16.0f;
            luma[i] = toCode(value + walk.step(generator), 16.0f, 235.0f);
        }
    }
}

// Chroma rows [firstRow, endRow); generator, when dithering, stands at firstRow's draws.
void encodeChroma(const float* rgb, size_t width, size_t height, size_t firstRow, size_t endRow,
                  DitherGenerator* generator, uint8_t* cb, uint8_t* cr) {
    const size_t chromaWidth = (width + 1) / 2;
    DitherWalk walk;
    for (size_t i = firstRow; i < endRow; ++i) {
        if (generator)
            walk.start(*generator);
        for (size_t j = 0; j < chromaWidth; ++j) {
            float cbSum = 0.0f;
            float crSum = 0.0f;
            int count = 0;
            for (size_t y = 2 * i; y < std::min(2 * i + 2, height); ++y) {
                for (size_t x = 2 * j; x < std::min(2 * j + 2, width); ++x) {
                    const float* p = rgb + 3 * (y * width + x);
                    const float luma = lumaOf(p);
                    cbSum += p[2] - luma;
                    crSum += p[0] - luma;
                    ++count;
                }
            }
            const auto n = static_cast<float>(count);
            const size_t at = i * chromaWidth + j;
            float cbValue = (cbSum * 112.0f) / (n * 0.9278f) + 128.0f;
            if (generator)
                cbValue += walk.step(*generator);
            cb[at] = toCode(cbValue, 16.0f, 240.0f);
            float crValue = (crSum * 112.0f) / (n * 0.7874f) + 128.0f;
            if (generator)
                crValue += walk.step(*generator);
            cr[at] = toCode(crValue, 16.0f, 240.0f);
        }
    }
}

} // namespace

void encodeLumaScalar(const float* rgb, size_t pixelCount, uint8_t* luma) {
    for (size_t i = 0; i < pixelCount; ++i)
        luma[i] = toCode(lumaOf(rgb + 3 * i) * 219.0f + 16.0f, 16.0f, 235.0f);
}

size_t yuvFrameBytes(int width, int height) {
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    return w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
}

std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither) {
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    const size_t lumaSize = w * h;
    const size_t chromaSize = ((w + 1) / 2) * ((h + 1) / 2);
    std::vector<uint8_t> bytes(yuvFrameBytes(width, height));
    uint8_t* luma = bytes.data();
    uint8_t* cb = luma + lumaSize;
    uint8_t* cr = cb + chromaSize;

    // Rows go to bands of the shared pool; each dithered band starts its generator where the
    // sequential order of draws would stand: 2 + 2w draws per luma row, then 2 + 4cw per chroma
    // row, so every byte is the same as one pass from the top.
    const size_t chromaWidth = (w + 1) / 2;
    const size_t lumaDraws = 2 + 2 * w;
    const size_t chromaDraws = 2 + 4 * chromaWidth;
    forEachRowBand(height, [&](int32_t first, int32_t end) {
        const auto firstRow = static_cast<size_t>(first);
        const auto endRow = static_cast<size_t>(end);
        if (!dither) {
            encodeLumaFast(rgb + 3 * firstRow * w, (endRow - firstRow) * w, luma + firstRow * w);
            return;
        }
        DitherGenerator generator(frameNumber);
        generator.skip(static_cast<uint64_t>(firstRow) * lumaDraws);
        encodeLumaDithered(rgb, w, firstRow, endRow, generator, luma);
    });
    const auto chromaHeight = static_cast<int32_t>((h + 1) / 2);
    forEachRowBand(chromaHeight, [&](int32_t first, int32_t end) {
        const auto firstRow = static_cast<size_t>(first);
        const auto endRow = static_cast<size_t>(end);
        if (!dither) {
            encodeChroma(rgb, w, h, firstRow, endRow, nullptr, cb, cr);
            return;
        }
        DitherGenerator generator(frameNumber);
        generator.skip(static_cast<uint64_t>(h) * lumaDraws +
                       static_cast<uint64_t>(firstRow) * chromaDraws);
        encodeChroma(rgb, w, h, firstRow, endRow, &generator, cb, cr);
    });
    return bytes;
}

void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither) {
    const std::vector<uint8_t> bytes = encodeYuvFrame(framePixels(frame), frame.spec().width,
                                                      frame.spec().height, frameNumber, dither);
    std::FILE* out = standardOutput();
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fflush(out) != 0)
        throw Error(failures::cannotWriteOutput);
}

} // namespace huecast
