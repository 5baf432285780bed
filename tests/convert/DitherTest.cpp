// The dither's generator against xorshift32 written out here, and its skip against drawing.
#include "convert/Dither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace huecast {
namespace {

uint32_t step(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

TEST(Dither, DrawsAreTheTopBitsOfXorshiftFromTheSeededState) {
    struct SeedCase {
        int32_t seed;
        uint32_t state; // the state before the first draw
    };
    // A seed that would give the all-zero state, where xorshift stays forever, starts from one.
    const SeedCase cases[] = {{0, 0xA341316Cu},
                              {7, 0xA341316Bu},
                              {-1, 0x5CBECE93u},
                              {static_cast<int32_t>(0xA341316Cu), 1u}};
    for (const SeedCase& c : cases) {
        DitherGenerator generator(c.seed);
        uint32_t state = c.state;
        for (int draw = 0; draw < 5; ++draw) {
            state = step(state);
            EXPECT_EQ(generator.uniform(), static_cast<float>(state >> 8) * 0x1p-24f)
                << "seed " << c.seed << " draw " << draw;
        }
    }
}

// A band of rows jumps ahead by millions of draws; the jump must land where drawing would.
TEST(Dither, SkipLandsWhereDrawingWould) {
    const uint64_t counts[] = {0, 1, 2, 3, 31, 32, 33, 1000, 65537, 3'000'001};
    for (const uint64_t count : counts) {
        DitherGenerator drawn(12);
        for (uint64_t i = 0; i < count; ++i)
            (void)drawn.uniform();
        DitherGenerator skipped(12);
        skipped.skip(count);
        EXPECT_EQ(skipped.uniform(), drawn.uniform()) << count << " draws";
    }
}

TEST(Dither, WalkOffsetsStayWithinOneCode) {
    DitherGenerator generator(3);
    DitherWalk walk;
    walk.start(generator);
    float smallest = 0, largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float offset = walk.step(generator);
        smallest = std::min(smallest, offset);
        largest = std::max(largest, offset);
    }
    EXPECT_GT(smallest, -1.0f);
    EXPECT_LT(largest, 1.0f);
    // Both signs, most of the range: a walk stuck near zero would not dither.
    EXPECT_LT(smallest, -0.5f);
    EXPECT_GT(largest, 0.5f);
}

} // namespace
} // namespace huecast
