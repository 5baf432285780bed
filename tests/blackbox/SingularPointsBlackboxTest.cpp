// The colour library's CPU processor sends a few bright scene colours to exactly black through
// the ACES 2.0 SDR views (OpenColorIO 2.6.0); its GPU shader does not. huecast guards every CPU
// application of a view against it (color/ViewProcessor): here the known inputs against the
// library's own processor, convert's exact and preview output against the shader on a real GL,
// and a view that shows bright light as black on purpose.
#include "BakedShader.h"
#include "TempDir.h"
#include "Text.h"
#include "ViewFrames.h"

#include <OpenColorIO/OpenColorIO.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace huecast {
namespace {

namespace OCIO = OCIO_NAMESPACE;

// ACEScg: a real pixel of a resized published sample image, and one a scan found.
constexpr std::array<std::array<float, 3>, 2> knownInputs{{
    {102.6875f, 157.75f, 81.0f},
    {244.45763f, 34.81356f, 217.40678f},
}};

struct SdrView {
    const char* display;
    const char* view;
};

constexpr std::array<SdrView, 2> sdrViews{{
    {"Rec.1886 Rec.709 - Display", "ACES 2.0 - SDR 100 nits (Rec.709)"},
    {"sRGB - Display", "ACES 2.0 - SDR 100 nits (Rec.709)"},
}};

// The view frame with the known inputs at its first pixels.
std::vector<float> framePixels() {
    std::vector<float> pixels = test::viewTestPixels();
    for (size_t i = 0; i < knownInputs.size(); ++i)
        std::copy(knownInputs[i].begin(), knownInputs[i].end(), pixels.begin() + 3 * i);
    return pixels;
}

// When this fails the library no longer has the fault: remove the guard and its paragraph in the
// manual (BUGS).
TEST(SingularPoints, TheLibraryStillSendsTheKnownInputsToBlack) {
    EXPECT_STREQ(OCIO::GetVersion(), "2.6.0") << "the guard was measured with 2.6.0";
    const OCIO::ConstConfigRcPtr config =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    for (const SdrView& sdr : sdrViews) {
        SCOPED_TRACE(sdr.display);
        const OCIO::ConstCPUProcessorRcPtr cpu =
            config->getProcessor("ACEScg", sdr.display, sdr.view, OCIO::TRANSFORM_DIR_FORWARD)
                ->getDefaultCPUProcessor();
        for (std::array<float, 3> rgb : knownInputs) {
            cpu->applyRGB(rgb.data());
            EXPECT_EQ(rgb, (std::array<float, 3>{0, 0, 0}));
        }
    }
}

TEST(SingularPoints, ExactAndPreviewShowTheKnownInputsAsTheGpuShaderDoes) {
    const std::vector<float> pixels = framePixels();
    for (const SdrView& sdr : sdrViews) {
        SCOPED_TRACE(sdr.display);
        const test::TempDir dir;
        const std::vector<std::string> colour{"--src",     "ACEScg", "--display",
                                              sdr.display, "--view", sdr.view};
        std::vector<std::string> shaderWords{"--shader", "glsl-4.0"};
        shaderWords.insert(shaderWords.end(), colour.begin(), colour.end());
        const std::vector<float> gpu = test::renderedViewFrame(test::bakeLine(shaderWords), pixels,
                                                               test::GlslDialect::glsl400);
        std::vector<std::string> preview = colour;
        preview.insert(preview.end(), {"--precision", "preview"});
        for (const auto& [name, words] :
             {std::pair{"exact", colour}, std::pair{"preview", preview}}) {
            SCOPED_TRACE(name);
            const std::vector<float> cpu = test::convertedFrame(dir, words, pixels, name);
            ASSERT_EQ(cpu.size(), gpu.size());
            const std::vector<float> known(cpu.begin(), cpu.begin() + 3 * knownInputs.size());
            const std::vector<float> shown(gpu.begin(), gpu.begin() + 3 * knownInputs.size());
            const test::Difference d = test::difference(known, shown);
            EXPECT_LE(d.codes8, 1);
            // The preview differs from the view by its LUT's interpolation as well.
            if (std::string(name) == "exact") {
                EXPECT_LE(d.codes10, 1);
            }
            for (const float channel : known)
                EXPECT_GT(channel, 0.9f) << "white, as the shader shows it";
        }
    }
}

// A display whose curve rises to white at 1 and falls back to black from 2 on: bright light is
// black on purpose, nudged or not.
TEST(SingularPoints, AViewThatShowsBrightLightAsBlackKeepsItsBlack) {
    const test::TempDir dir;
    test::writeFiles(dir.path(),
                     {
                         {"notch.spi1d", "Version 1\nFrom 0.0 16.0\nLength 17\nComponents 1\n{\n"
                                         "0.0\n1.0\n0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n"
                                         "0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n}\n"},
                         {"notch.ocio", "ocio_profile_version: 2.1\n"
                                        "search_path: .\n"
                                        "roles: {scene_linear: linear, default: linear}\n"
                                        "file_rules:\n"
                                        "  - !<Rule> {name: Default, colorspace: linear}\n"
                                        "displays:\n  Monitor:\n"
                                        "    - !<View> {name: Notch, colorspace: notch}\n"
                                        "colorspaces:\n"
                                        "  - !<ColorSpace> {name: linear}\n"
                                        "  - !<ColorSpace>\n    name: notch\n"
                                        "    from_scene_reference: !<FileTransform> "
                                        "{src: notch.spi1d, interpolation: linear}\n"},
                     });
    std::vector<float> pixels = test::viewTestPixels();
    const std::array<float, 9> cases{1, 1, 1, 8, 8, 8, 9, 12, 10};
    std::copy(cases.begin(), cases.end(), pixels.begin());
    const std::vector<float> out =
        test::convertedFrame(dir,
                             {"--config", (dir / "notch.ocio").string(), "--src", "linear",
                              "--display", "Monitor", "--view", "Notch"},
                             pixels);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(std::vector<float>(out.begin() + 3, out.begin() + 9), std::vector<float>(6, 0.0f));
}

} // namespace
} // namespace huecast
