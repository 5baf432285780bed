// The statistics' edges that planted files do not reach: a channel without a finite value, and
// signed zeros, which are black and constant alike.
#include "inspect/FrameStats.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imagebuf.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::rgbRow;

// Two interleaved RGB pixels give R the values NaN and infinity, G 1 and 1, and B -2 and 0.5. With
// nothing finite left in R, its statistics are null, while the counts still record one NaN and one
// infinity.
TEST(FrameStats, ChannelWithoutFiniteValuesHasNullStatistics) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const FrameStats stats = measureStats(rgbRow({nan, 1, -2, inf, 1, 0.5f}));
    EXPECT_NE(stats.members.find(R"("R":{"min":null,"max":null,"mean":null,"stddev":null,)"
                                 R"("nan":1,"inf":1,"negative":0})"),
              std::string::npos)
        << stats.members;
    EXPECT_NE(stats.members.find(R"("B":{"min":-2,"max":0.5,)"), std::string::npos)
        << stats.members;
    // A single channel is enough to raise these three: NaN and infinity come from R, negative from
    // B's -2.
    EXPECT_TRUE(stats.findings.nan && stats.findings.inf && stats.findings.negative);
    // G holds 1 in both pixels, but one constant channel does not make the frame constant.
    EXPECT_FALSE(stats.findings.constant || stats.findings.black);
}

// R and G each hold both 0 and -0, which differ in bits but compare equal, so no channel varies.
TEST(FrameStats, SignedZerosAreBlackAndConstant) {
    const FrameStats stats = measureStats(rgbRow({0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(stats.findings.black);
    EXPECT_TRUE(stats.findings.constant);
    EXPECT_FALSE(stats.findings.negative) << "-0 is not below 0";
    EXPECT_TRUE(stats.members.ends_with(R"("constant":true,"black":true)")) << stats.members;
}

TEST(FrameStats, ConstantGreyIsNotBlack) {
    const FrameStats stats = measureStats(rgbRow({0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f}));
    EXPECT_TRUE(stats.findings.constant);
    EXPECT_FALSE(stats.findings.black);
}

} // namespace
} // namespace huecast
