// The LUT error on processors whose difference is known by hand.
#include "color/LutError.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>

namespace huecast {
namespace {

OCIO::ConstCPUProcessorRcPtr offsetBy(double offset) {
    const OCIO::MatrixTransformRcPtr matrix = OCIO::MatrixTransform::Create();
    const double offsets[4] = {offset, offset, offset, 0};
    matrix->setOffset(offsets);
    return OCIO::Config::CreateRaw()->getProcessor(matrix)->getDefaultCPUProcessor();
}

// One 10-bit code added to every channel: that is the error everywhere but where the output
// clips at 1, which the code figures leave out and the float figure does not.
TEST(LutError, AnOffsetOfOneTenBitCode) {
    const std::vector<float> samples = lutErrorSamples(LutShaper{}, 17);
    const LutError same =
        measureLutError(samples, ViewProcessor(offsetBy(0)), ViewProcessor(offsetBy(0)));
    EXPECT_EQ(same.maxFloat, 0.0);
    EXPECT_EQ(same.tenBit.max, 0.0);
    EXPECT_EQ(same.samples, samples.size() / 3);

    const LutError off =
        measureLutError(samples, ViewProcessor(offsetBy(0)), ViewProcessor(offsetBy(1.0 / 1023)));
    EXPECT_NEAR(off.maxFloat, 1.0 / 1023, 1e-7);
    EXPECT_NEAR(off.tenBit.max, 1.0, 1e-4);
    EXPECT_NEAR(off.tenBit.p999, 1.0, 1e-4);
    EXPECT_NEAR(off.eightBit.max, 255.0 / 1023, 1e-4);
    EXPECT_NEAR(off.eightBit.p999, 255.0 / 1023, 1e-4);
}

// The samples follow the shaper: none leaves its range, and they reach both ends of it.
TEST(LutError, SamplesStayWithinTheShapersRange) {
    const LutShaper log2{
        .kind = ShaperKind::log2, .min = 0, .max = 80, .offset = 0.01, .table = {}};
    const std::vector<float> samples = lutErrorSamples(log2, 9);
    ASSERT_FALSE(samples.empty());
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*low, 0.0f);
    EXPECT_LE(*high, 80.0f * (1 + 1e-6f));
    EXPECT_NEAR(*high, 80.0f, 1e-3f);
}

} // namespace
} // namespace huecast
