// The dither of the YUV stream and of 8-bit RGB frames: an xorshift32 generator seeded by the frame
// number, so a frame always gives the same bytes, and the folded random walks that turn its draws
// into code-value offsets.
#pragma once

#include <cmath>
#include <cstdint>

namespace huecast {

// One step of xorshift32 (13, 17, 5).
inline uint32_t xorshift32(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

class DitherGenerator {
public:
    explicit DitherGenerator(int32_t seed);
    // The next draw, uniform in [0, 1) in steps of 2^-24. Inline: the encoder draws twice a code.
    float uniform() {
        state_ = xorshift32(state_);
        return static_cast<float>(state_ >> 8) * 0x1p-24f;
    }
    // The state after count more draws, without drawing them: a band of rows starts where the
    // sequential draws would be.
    void skip(uint64_t count);

private:
    uint32_t state_;
};

// Two folded random walks; their difference is an offset in (-1, 1) code values.
class DitherWalk {
public:
    // Two draws: the walks' starting points.
    void start(DitherGenerator& generator) {
        walkA_ = generator.uniform();
        walkB_ = generator.uniform();
    }
    // Two draws: the next offset.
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

// Round half away from zero, then limit; not-a-number ends at the lower limit.
template <class Sample> Sample toCode(float value, float low, float high) {
    float rounded = std::round(value);
    if (!(rounded >= low))
        rounded = low;
    if (rounded > high)
        rounded = high;
    return static_cast<Sample>(rounded);
}

} // namespace huecast
