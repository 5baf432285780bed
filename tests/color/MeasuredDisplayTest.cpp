// Measuring a display space through the colour library: every display of the studio
// configuration measures as the standards its declared colour interop id names.
#include "color/MeasuredDisplay.h"
#include "color/VideoSignal.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <string>
#include <string_view>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

TEST(MeasuredDisplay, StudioDisplaysMeasureAsTheirInteropIds) {
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();
    int measured = 0;
    for (int i = 0;
         i < config->getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_DISPLAY, OCIO::COLORSPACE_ALL);
         ++i) {
        const std::string name = config->getColorSpaceNameByIndex(
            OCIO::SEARCH_REFERENCE_SPACE_DISPLAY, OCIO::COLORSPACE_ALL, i);
        const std::string_view id = config->getColorSpace(name.c_str())->getInteropID();
        // XYZ's equal code values are illuminant E's white, not the D65 its id adapts to: no
        // measure can name it, and no video stream carries it.
        if (!id.ends_with("_display") || interopPrimaries(id) == "ciexyzd65")
            continue;
        SCOPED_TRACE(name + " (" + std::string(id) + ")");
        const std::optional<MeasuredDisplay> display = measureDisplaySpace(config, name);
        ASSERT_TRUE(display);
        ASSERT_TRUE(display->primaries) << "no standard primaries fit";
        EXPECT_EQ(display->primaries->interopWord, interopPrimaries(id));
        // The extended-range sRGB curve of EDR displays is no standard's over 0..1 of the code.
        if (id.starts_with("srgbe_"))
            continue;
        ASSERT_TRUE(display->transfer) << "no standard curve fits";
        EXPECT_TRUE(id.starts_with(std::string(display->transfer->interopWord) + "_"))
            << display->transfer->interopWord;
        ++measured;
    }
    EXPECT_GE(measured, 6);
}

TEST(MeasuredDisplay, NothingToMeasureByWithoutTheXyzRole) {
    EXPECT_FALSE(measureDisplaySpace(OCIO::Config::CreateRaw(), "raw"));
}

} // namespace
} // namespace huecast
