// The members JSON cannot hold as numbers, and the count of pixels over the threshold, on frames
// small enough to know the answer by hand.
#include "compare/FrameDifference.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imagebuf.h>

#include <limits>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::rgbRow;

bool holds(const std::string& members, const std::string& part) {
    return members.find(part) != std::string::npos;
}

TEST(FrameDifference, IdenticalFramesHaveNoPsnrAndNothingOver) {
    const OIIO::ImageBuf frame = rgbRow({0.1f, 0.2f, 0.3f, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0, 1});
    const FrameDifference same = measureDifference(frame, frame, true, 0.0);
    EXPECT_TRUE(holds(same.members, R"("maxAbs":0,"psnr":null,"over":0)")) << same.members;
    EXPECT_EQ(same.flipMean, 0.0f);
}

TEST(FrameDifference, CountsThePixelsOverTheThreshold) {
    const OIIO::ImageBuf reference = rgbRow({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    // One pixel off by 0.25 in one channel, one by 0.05, one the same.
    const OIIO::ImageBuf test = rgbRow({0.75f, 0.5f, 0.5f, 0.5f, 0.55f, 0.5f, 0.5f, 0.5f, 0.5f});
    const FrameDifference apart = measureDifference(reference, test, true, 0.1);
    EXPECT_TRUE(holds(apart.members, R"("maxAbs":0.25,)")) << apart.members;
    EXPECT_TRUE(holds(apart.members, R"("over":1)")) << apart.members;
    EXPECT_GT(apart.flipMean, 0.0f);
    EXPECT_EQ(apart.errorMap.spec().width, 3);
}

TEST(FrameDifference, NonFiniteSamplesLeaveTheLargestDifferenceNull) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const OIIO::ImageBuf reference = rgbRow({0.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.2f});
    const OIIO::ImageBuf test = rgbRow({nan, 0.5f, 0.5f, 0.2f, 0.2f, 0.2f});
    const FrameDifference difference = measureDifference(reference, test, true, 0.0);
    EXPECT_TRUE(holds(difference.members, R"("maxAbs":null,)")) << difference.members;
}

} // namespace
} // namespace huecast
