// The deterministic dither of convert's 8-bit outputs (and, one 10-bit code wide, of its 10-bit
// stream): an xorshift32 generator seeded by the frame number, so a frame always gives the same
// codes, and two folded random walks drawn from it.
#pragma once

#include <cmath>
#include <cstdint>

namespace huecast {

// Round half away from zero, then limit; not-a-number ends at the lower limit.
template <class Sample> Sample toCode(float value, float low, float high) {
    float rounded = std::round(value);
    if (!(rounded >= low))
        rounded = low;
    if (rounded > high)
        rounded = high;
    return static_cast<Sample>(rounded);
}

class DitherGenerator {
public:
    explicit DitherGenerator(int32_t frameNumber);
    float uniform();
    // The state after count more draws, without drawing them: a band of rows starts where the
    // sequential draws would be.
    void skip(uint64_t count);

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

} // namespace huecast
