// Y'CbCr with BT.709 coefficients, 4:2:0, limited range; the dither comes from an
// xorshift32 generator seeded by the frame number, so a frame always gives the same bytes.
#include "convert/YuvEncoder.h"

#include "cli/Error.h"
#include "cli/StandardStreams.h"

#include <algorithm>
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

class DitherGenerator {
public:
    explicit DitherGenerator(int32_t frameNumber)
        : state_(static_cast<uint32_t>(frameNumber) ^ 0xA341316Cu) {
        if (state_ == 0)
            state_ = 1;
    }
    float uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * 0x1p-24f;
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

void encodeLumaDithered(const float* rgb, size_t width, size_t height, DitherGenerator& generator,
                        uint8_t* luma) {
    DitherWalk walk;
    for (size_t row = 0; row < height; ++row) {
        walk.start(generator);
        for (size_t i = row * width; i < (row + 1) * width; ++i) {
            const float value = lumaOf(rgb + 3 * i) * 219.0f + 16.0f;
            luma[i] = toCode(value + walk.step(generator), 16.0f, 235.0f);
        }
    }
}

void encodeChroma(const float* rgb, size_t width, size_t height, DitherGenerator* generator,
                  uint8_t* cb, uint8_t* cr) {
    const size_t chromaWidth = (width + 1) / 2;
    const size_t chromaHeight = (height + 1) / 2;
    DitherWalk walk;
    for (size_t i = 0; i < chromaHeight; ++i) {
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

std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither) {
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    const size_t lumaSize = w * h;
    const size_t chromaSize = ((w + 1) / 2) * ((h + 1) / 2);
    std::vector<uint8_t> bytes(lumaSize + 2 * chromaSize);
    uint8_t* luma = bytes.data();
    uint8_t* cb = luma + lumaSize;
    uint8_t* cr = cb + chromaSize;

    DitherGenerator generator(frameNumber);
    if (dither) {
        encodeLumaDithered(rgb, w, h, generator, luma);
        encodeChroma(rgb, w, h, &generator, cb, cr);
    } else {
        encodeLumaFast(rgb, lumaSize, luma);
        encodeChroma(rgb, w, h, nullptr, cb, cr);
    }
    return bytes;
}

void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither) {
    const std::vector<uint8_t> bytes = encodeYuvFrame(framePixels(frame), frame.spec().width,
                                                      frame.spec().height, frameNumber, dither);
    std::FILE* out = standardOutput();
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fflush(out) != 0)
        throw Error::outputError();
}

} // namespace huecast
