// A view joined from its half up to the display reference and its space's encoding must be the
// display/view's own processor, bit for bit, on every view of every built-in configuration; so
// must the inverted encoding to CIE XYZ be the library's processor between the two spaces.
#include "color/DisplaySpaceViews.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace huecast {
namespace {

// Greys and saturated colours from far below black's codes to far above any display's peak, and
// negative light.
std::vector<float> samples() {
    std::vector<float> rgb;
    for (int step = -40; step <= 40; ++step) {
        const float level = std::exp2f(static_cast<float>(step) / 3.0f);
        for (const auto& hue : {std::array<float, 3>{1, 1, 1},
                                {1, 0, 0},
                                {0, 1, 0},
                                {0, 0, 1},
                                {0.2f, 0.9f, 0.5f},
                                {1, -0.1f, 0.3f}})
            rgb.insert(rgb.end(), {hue[0] * level, hue[1] * level, hue[2] * level});
    }
    return rgb;
}

std::vector<float> through(const OCIO::ConstCPUProcessorRcPtr& processor) {
    std::vector<float> rgb = samples();
    OCIO::PackedImageDesc image(rgb.data(), static_cast<long>(rgb.size() / 3), 1, 3);
    processor->apply(image);
    return rgb;
}

// memcmp: NaNs of the same bits are the same output.
bool sameOutputs(const OCIO::ConstCPUProcessorRcPtr& a, const OCIO::ConstCPUProcessorRcPtr& b) {
    const std::vector<float> fromA = through(a), fromB = through(b);
    return std::memcmp(fromA.data(), fromB.data(), fromA.size() * sizeof(float)) == 0;
}

TEST(DisplaySpaceViews, EveryViewIsTheDisplayViewsOwnProcessor) {
    constexpr const char* xyz = "cie_xyz_d65_interchange";
    const OCIO::BuiltinConfigRegistry& registry = OCIO::BuiltinConfigRegistry::Get();
    int compared = 0;
    for (size_t c = 0; c < registry.getNumBuiltinConfigs(); ++c) {
        const std::string uri = std::string("ocio://") + registry.getBuiltinConfigName(c);
        const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(uri.c_str());
        for (int d = 0; d < config->getNumDisplaysAll(); ++d) {
            const char* display = config->getDisplayAll(d);
            for (int v = 0; v < config->getNumViews(display); ++v) {
                const char* view = config->getView(display, v);
                const std::string space =
                    config->getResolvedDisplayViewColorSpaceName(display, view);
                const OCIO::ConstColorSpaceRcPtr colorSpace = config->getColorSpace(space.c_str());
                if (!colorSpace ||
                    colorSpace->getReferenceSpaceType() != OCIO::REFERENCE_SPACE_DISPLAY)
                    continue;
                SCOPED_TRACE(uri + ": " + display + " / " + view);
                const DisplaySpaceViews views(config, space);
                EXPECT_TRUE(
                    sameOutputs(views.view(display, view)->cpu(),
                                sceneLinearView(config, display, view)->getDefaultCPUProcessor()));
                if (config->hasRole(xyz)) {
                    EXPECT_TRUE(sameOutputs(
                        views.to(xyz),
                        config->getProcessor(space.c_str(), xyz)->getDefaultCPUProcessor()))
                        << "to CIE XYZ";
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100) << "the HDR and SDR views of every built-in configuration";
}

TEST(DisplaySpaceViews, RefusesWhatTheConfigurationLacks) {
    const OCIO::ConstConfigRcPtr config =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    EXPECT_THROW(DisplaySpaceViews(config, "No Such Space"), OCIO::Exception);
    EXPECT_THROW(
        DisplaySpaceViews(config, "Rec.2100-PQ - Display").view("Rec.2100-PQ - Display", "Nope"),
        OCIO::Exception);
}

} // namespace
} // namespace huecast
