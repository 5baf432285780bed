// The mastering display of the studio configuration's HDR views, whose names state their peak
// and their gamut, and the forms encoders take it in.
#include "color/MasteringDisplay.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

TEST(MasteringDisplay, HdrViewsMeasureAsTheirNamesSay) {
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();
    const struct {
        const char* display;
        const char* view;
        double peak;
        const char* gamut;
    } cases[] = {
        {"Rec.2100-PQ - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)", 1000, "p3d65"},
        {"Rec.2100-PQ - Display", "ACES 2.0 - HDR 500 nits (Rec.2020)", 500, "rec2020"},
        {"Rec.2100-PQ - Display", "ACES 2.0 - HDR 4000 nits (P3 D65)", 4000, "p3d65"},
        {"ST2084-P3-D65 - Display", "ACES 2.0 - HDR 108 nits (P3 D65)", 108, "p3d65"},
        // HLG's nominal 1000 cd/m² display.
        {"Rec.2100-HLG - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)", 1000, "p3d65"},
        // An SDR view in a PQ container still masters at 100 cd/m², in Rec.709.
        {"Rec.2100-PQ - Display", "ACES 2.0 - SDR 100 nits (Rec.709)", 100, "rec709"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display) + ", " + c.view);
        const std::optional<MasteringDisplay> mastering =
            masteringDisplay(config, c.display, c.view);
        ASSERT_TRUE(mastering);
        EXPECT_NEAR(mastering->maxNits, c.peak, c.peak * 0.01);
        EXPECT_GE(mastering->minNits, 0.0);
        EXPECT_LT(mastering->minNits, 0.01);
        const StandardPrimaries* gamut = findPrimaries(c.gamut);
        ASSERT_TRUE(gamut);
        EXPECT_EQ(mastering->xy, gamut->xy);
    }
    EXPECT_FALSE(
        masteringDisplay(config, "Rec.1886 Rec.709 - Display", "ACES 2.0 - SDR 100 nits (Rec.709)"))
        << "an SDR stream declares no mastering display";
    EXPECT_THROW(masteringDisplay(config, "Rec.2100-PQ - Display", "Nope"), OCIO::Exception);
}

// x265's documentation gives this value for a P3-D65 display of 1000 cd/m² peak and 0.0001
// cd/m² black, in its units of 0.00002 and 0.0001 cd/m², green first.
TEST(MasteringDisplay, EncoderValuesInTheirUnitsAndOrder) {
    MasteringDisplay p3;
    const StandardPrimaries* p3d65 = findPrimaries("p3d65");
    ASSERT_TRUE(p3d65);
    p3.xy = p3d65->xy;
    p3.maxNits = 1000;
    p3.minNits = 0.0001;
    EXPECT_EQ(x265MasterDisplay(p3),
              "G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1)");
    EXPECT_EQ(svtAv1MasteringDisplay(p3), "G(0.2650,0.6900)B(0.1500,0.0600)R(0.6800,0.3200)"
                                          "WP(0.3127,0.3290)L(1000.0000,0.0001)");
}

} // namespace
} // namespace huecast
