// NaN and infinite samples reach the view's processor unchanged, and the colour library's CPU and
// GPU paths treat them differently: the manual (convert, bake) states these cases as measured
// through the default view, so a viewer author knows what the stream and the shader show.
#include "BakedShader.h"
#include "TempDir.h"
#include "ViewFrames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace huecast {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct NonFiniteCase {
    const char* name;
    std::array<float, 3> source;
    std::array<float, 3> cpu; // convert's exact output
    std::array<float, 3> gpu; // the baked shader's, on the test GL
};

// Outputs to a thousandth; NaN where the path would give NaN. The GPU's are Mesa's llvmpipe: GLSL
// leaves arithmetic on NaN undefined, so another GPU may show other values.
const NonFiniteCase cases[] = {
    {"NaN red", {nan, 0.18f, 0.18f}, {0, 0.367f, 0.357f}, {0, 0.367f, 0.357f}},
    {"NaN everywhere", {nan, nan, nan}, {0, 0, 0}, {0, 0, 0}},
    {"infinite red", {inf, 0.18f, 0.18f}, {1, 1, 1}, {1, 1, 1}},
    {"minus infinite red", {-inf, 0.18f, 0.18f}, {0, 0.367f, 0.357f}, {0, 0.367f, 0.357f}},
    {"infinite white", {inf, inf, inf}, {1, 1, 1}, {1, 1, 1}},
};

bool same(float measured, float stated) {
    return std::isnan(stated) ? std::isnan(measured) : std::abs(measured - stated) <= 0.0005f;
}

TEST(NonFiniteSamples, CpuAndGpuShowWhatTheManualStates) {
    std::vector<float> pixels = test::viewTestPixels();
    for (size_t i = 0; i < std::size(cases); ++i)
        std::copy(cases[i].source.begin(), cases[i].source.end(), pixels.begin() + 3 * i);
    const test::TempDir dir;
    const std::vector<float> cpu = test::convertedFrame(dir, {"--src", "ACEScg"}, pixels);
    const std::vector<float> gpu =
        test::renderedViewFrame(test::bakeLine({"--shader", "glsl-4.0", "--src", "ACEScg"}), pixels,
                                test::GlslDialect::glsl400);
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_TRUE(same(cpu[3 * i + c], cases[i].cpu[c]))
                << cases[i].name << " CPU channel " << c << ": " << cpu[3 * i + c];
            EXPECT_TRUE(same(gpu[3 * i + c], cases[i].gpu[c]))
                << cases[i].name << " GPU channel " << c << ": " << gpu[3 * i + c];
        }
}

} // namespace
} // namespace huecast
