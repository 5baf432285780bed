// A LUT size's words, and a measured LUT's error as the lattice grows.
#include "color/MeasuredLut.h"

#include "ExpectError.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {
namespace {

TEST(MeasuredLut, LutSizesFromTwoTo129) {
    EXPECT_EQ(parseLutSize("2"), 2);
    EXPECT_EQ(parseLutSize("129"), 129);
    // 1 and 130 sit just outside the accepted ends, so a bound off by one fails here; 0 and -5 are
    // integers too, and must be refused for their range, not as notAnInteger.
    for (const char* refused : {"1", "0", "-5", "130"}) {
        SCOPED_TRACE(refused);
        test::expectError([&] { parseLutSize(refused); }, failures::lutSizeOutOfRange);
    }
    test::expectError([] { parseLutSize("big"); }, failures::notAnInteger);
}

// A finer lattice follows the view more closely; an unmeasured LUT carries no error.
TEST(MeasuredLut, ErrorShrinksAsTheLatticeGrows) {
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();
    // Both lattices are baked from and measured against this one processor, so only the node
    // count, 9 or 33, separates their errors.
    const OCIO::ConstCPUProcessorRcPtr exact =
        config
            ->getProcessor("ACEScg", "Rec.1886 Rec.709 - Display",
                           "ACES 2.0 - SDR 100 nits (Rec.709)", OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor();
    const MeasuredLut coarse =
        clfLut(config, "ACEScg", ViewProcessor(exact), 9, LutMeasure::measured);
    const MeasuredLut fine =
        clfLut(config, "ACEScg", ViewProcessor(exact), 33, LutMeasure::measured);
    ASSERT_TRUE(coarse.error && fine.error);
    // The finer LUT is measured at more samples, so its smaller maximum cannot come from having
    // looked at fewer points.
    EXPECT_GT(fine.error->samples, coarse.error->samples);
    EXPECT_LT(fine.error->maxFloat, coarse.error->maxFloat);
    EXPECT_LT(fine.error->tenBit.p999, coarse.error->tenBit.p999);
    EXPECT_GT(coarse.error->tenBit.p999, 0.0);
    // Same size and view as the coarse LUT: the measure argument alone decides that the error is
    // absent.
    EXPECT_FALSE(clfLut(config, "ACEScg", ViewProcessor(exact), 9, LutMeasure::unmeasured).error);
}

} // namespace
} // namespace huecast
