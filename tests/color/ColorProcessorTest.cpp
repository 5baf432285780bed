// The display processor against OpenColorIO's own, applied in parallel as convert applies it.
#include "color/ColorProcessor.h"
#include "convert/FrameColor.h"

#include "Fixtures.h"
#include "TempDir.h"
#include "WorkingDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace huecast {
namespace {

// The pair that both viewOf and build fall back on, so a test that names no view compares the two
// sides on the same one.
const char* const defaultDisplay = "Rec.1886 Rec.709 - Display";
const char* const defaultView = "ACES 2.0 - SDR 100 nits (Rec.709)";

// A frame whose every float the caller sets: no zero fill on the image library's own threads,
// which a thread checker cannot follow.
FloatFrame unfilledFrame(int width, int height) {
    return FloatFrame(OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT),
                      OIIO::InitializePixels::No);
}

// Two routes lead from a source pixel to a display pixel here. viewOf asks OpenColorIO directly
// and serves as the reference; build followed by apply goes through buildColorProcessor, the code
// under test. Both start from the same shared configuration, so a difference between them comes
// from how the processor was built or applied.
class ColorProcessorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The level is global to OpenColorIO and nothing here restores it, so it also holds for
        // suites that run later in the same process.
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
        // Loaded once for the whole suite. Tests share it, so one that needs other settings takes
        // an editable copy.
        config = OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    }
    static void TearDownTestSuite() { config.reset(); }

    // OpenColorIO's own display/view processor, applied to one pixel.
    static std::array<float, 3> viewOf(const std::string& source, std::array<float, 3> rgb,
                                       const char* display = defaultDisplay,
                                       const char* view = defaultView) {
        // Works in place on rgb, which was passed by value, so the caller's array keeps its input
        // and can be reused for the other route.
        config->getProcessor(source.c_str(), display, view, OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor()
            ->applyRGB(rgb.data());
        return rgb;
    }

    static std::array<float, 3> apply(const ConstViewProcessorPtr& view, std::array<float, 3> rgb) {
        // The 1 counts pixels, not floats: the array holds one RGB triple.
        view->apply(rgb.data(), 1);
        return rgb;
    }

    // The look comes before the display and view, so that a look test can leave the view at its
    // default. The braces below put them in the other order, display and view first.
    static ConstViewProcessorPtr build(const std::string& source, const std::string& lookFile = "",
                                       const std::string& cccid = "",
                                       const std::string& display = defaultDisplay,
                                       const std::string& view = defaultView) {
        return buildColorProcessor(config, source, {display, view, lookFile, cccid, "", {}, ""});
    }

    static void expectNear(const std::array<float, 3>& actual, const std::array<float, 3>& expected,
                           float tolerance) {
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
    }

    static OCIO::ConstConfigRcPtr config;
};

OCIO::ConstConfigRcPtr ColorProcessorTest::config;

TEST_F(ColorProcessorTest, ParallelApplicationEqualsOneWholeFrameApply) {
    const ConstViewProcessorPtr view = build("ACEScg");
    // A fixed seed makes a failing run repeatable.
    std::mt19937 rng(5);
    // The range reaches below 0 and above 1, so the comparison is not limited to ordinary display
    // values.
    std::uniform_real_distribution<float> value(-0.1f, 4.0f);
    const int width = 7;
    // One row, the heights on either side of 32, and two that 32 does not divide: 100 leaves 4
    // rows over and 181 leaves 21. A row skipped or processed twice at a seam would show.
    for (const int height : {1, 31, 32, 33, 100, 181}) {
        FloatFrame frame = unfilledFrame(width, height);
        float* pixels = framePixels(frame);
        const size_t count = static_cast<size_t>(width * height * 3);
        for (size_t i = 0; i < count; ++i)
            pixels[i] = value(rng);
        // Copied before applyInParallel overwrites the frame, so both routes start from the same
        // input.
        std::vector<float> expected(pixels, pixels + count);
        OCIO::PackedImageDesc whole(expected.data(), width, height, 3);
        view->cpu()->apply(whole);

        applyInParallel(*view, frame);
        // Compared byte for byte, with no tolerance: splitting the frame must not change even the
        // last bit of a float.
        EXPECT_EQ(std::memcmp(framePixels(frame), expected.data(), count * sizeof(float)), 0)
            << height << " rows";
    }
}

// An exception that leaves a std::thread's function ends the process, so a worker's failure has to
// be carried back to the calling thread.
TEST_F(ColorProcessorTest, WorkerExceptionIsRethrownOnTheCaller) {
    // A processor made for 8-bit buffers refuses the float rows each worker hands it.
    const OCIO::ConstCPUProcessorRcPtr eightBit =
        config->getProcessor("ACEScg", defaultDisplay, defaultView, OCIO::TRANSFORM_DIR_FORWARD)
            ->getOptimizedCPUProcessor(OCIO::BIT_DEPTH_UINT8, OCIO::BIT_DEPTH_UINT8,
                                       OCIO::OPTIMIZATION_DEFAULT);
    std::array<float, 3> pixel{0.5f, 0.5f, 0.5f};
    OCIO::PackedImageDesc one(pixel.data(), 1, 1, 3);
    // Proves the premise first: if this processor accepted float pixels, the loop below would have
    // nothing to throw.
    ASSERT_THROW(eightBit->apply(one), OCIO::Exception);

    for (const int height : {3, 200}) {
        FloatFrame frame = unfilledFrame(4, height);
        std::fill_n(framePixels(frame), 4 * height * 3, 0.5f);
        EXPECT_THROW(applyInParallel(eightBit, frame), OCIO::Exception) << height << " rows";
    }
}

TEST_F(ColorProcessorTest, DisplayProcessorMatchesOpenColorIODisplayView) {
    const std::array<float, 3> pixels[] = {
        {0.18f, 0.18f, 0.18f}, {1.0f, 0.25f, 0.05f}, {0.0f, 0.0f, 0.0f}, {3.5f, 0.7f, 1.2f}};
    struct ViewCase {
        const char* source;
        const char* display;
        const char* view;
    };
    // A linear source, an encoded one, and another display whose view does no tone mapping.
    const ViewCase cases[] = {
        {"ACEScg", defaultDisplay, defaultView},
        {"sRGB Encoded Rec.709 (sRGB)", defaultDisplay, defaultView},
        {"ACES2065-1", "sRGB - Display", "Un-tone-mapped"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.source);
        const ConstViewProcessorPtr view = build(c.source, "", "", c.display, c.view);
        for (const auto& pixel : pixels)
            expectNear(apply(view, pixel), viewOf(c.source, pixel, c.display, c.view), 1e-6f);
    }
}

// Power and saturation stay at 1, which leaves in * slope + offset per channel, simple enough to
// work out expected values by hand.
std::string correction(const char* id, const char* slope, const char* offset) {
    return std::string("<ColorCorrection id=\"") + id + "\"><SOPNode><Slope>" + slope +
           "</Slope><Offset>" + offset +
           "</Offset><Power>1 1 1</Power></SOPNode>"
           "<SATNode><Saturation>1</Saturation></SATNode></ColorCorrection>";
}

TEST_F(ColorProcessorTest, RelativeLookFileIsAppliedBeforeTheView) {
    test::TempDir dir;
    test::writeText((dir / "grade.cc").string(), correction("shot1", "0.5 1.5 1", "0.1 -0.05 0"));
    test::writeText((dir / "grades.ccc").string(),
                    "<ColorCorrectionCollection>" + correction("a", "2 2 2", "0 0 0") +
                        correction("b", "0.5 0.8 1.2", "0.02 0.03 0.04") +
                        "</ColorCorrectionCollection>");

    // A configuration that resolves relative files elsewhere must not change which file is used.
    fs::create_directory(dir / "elsewhere");
    // A decoy of the same name: its slope of 3 would turn 0.2 into 0.6, where the right file gives
    // 0.2 * 0.5 + 0.1 = 0.2.
    test::writeText((dir / "elsewhere/grade.cc").string(), correction("x", "3 3 3", "0 0 0"));
    const OCIO::ConfigRcPtr searching = config->createEditableCopy();
    searching->setWorkingDir((dir / "elsewhere").c_str());
    searching->setSearchPath(".");

    const std::array<float, 3> in{0.2f, 0.4f, 0.6f};
    // Comes to 0.2, 0.55, 0.6; the collection's correction b gives 0.12, 0.35, 0.76.
    const std::array<float, 3> afterCc{0.2f * 0.5f + 0.1f, 0.4f * 1.5f - 0.05f, 0.6f};
    const std::array<float, 3> afterB{0.2f * 0.5f + 0.02f, 0.4f * 0.8f + 0.03f,
                                      0.6f * 1.2f + 0.04f};
    ConstViewProcessorPtr cc, ccc, searched;
    {
        // Relative names resolve here only until the block ends. The processors are applied after
        // it, so the look must already have been read when they were built.
        const test::WorkingDirectory inside(dir.path());
        cc = build("ACEScg", "grade.cc");
        // b is the second entry, so taking the first regardless of id would apply a's doubling and
        // fail.
        ccc = build("ACEScg", "grades.ccc", "b");
        searched = buildColorProcessor(searching, "ACEScg",
                                       {defaultDisplay, defaultView, "grade.cc", "", "", {}, ""});
    }
    const std::array<float, 3> expected = viewOf("ACEScg", afterCc);
    expectNear(apply(cc, in), expected, 1e-5f);
    expectNear(apply(searched, in), expected, 1e-5f);
    expectNear(apply(ccc, in), viewOf("ACEScg", afterB), 1e-5f);

    // The grade after the view would give a clearly different pixel.
    const std::array<float, 3> viewed = viewOf("ACEScg", in);
    // Guards the test itself: if grading after the view gave nearly the same green, the checks
    // above could not tell the two orders apart.
    EXPECT_GT(std::fabs(viewed[1] * 1.5f - 0.05f - expected[1]), 0.01f);
}

TEST_F(ColorProcessorTest, UnknownNamesAndLooksThrowOpenColorIOExceptions) {
    test::TempDir dir;
    const std::string ccc = (dir / "grades.ccc").string();
    test::writeText(ccc, "<ColorCorrectionCollection>" + correction("a", "1 1 1", "0 0 0") +
                             "</ColorCorrectionCollection>");
    struct BadCase {
        const char* what;
        std::string source, look, cccid, display, view;
    };
    // Each row has one wrong field and is otherwise valid, so the exception can be put down to the
    // field it names.
    const BadCase cases[] = {
        {"source", "No Such Space", "", "", defaultDisplay, defaultView},
        {"display", "ACEScg", "", "", "No Such Display", defaultView},
        {"view", "ACEScg", "", "", defaultDisplay, "No Such View"},
        {"look file", "ACEScg", (dir / "missing.cc").string(), "", defaultDisplay, defaultView},
        {"cccid", "ACEScg", ccc, "zz", defaultDisplay, defaultView},
    };
    for (const BadCase& c : cases)
        EXPECT_THROW(build(c.source, c.look, c.cccid, c.display, c.view), OCIO::Exception)
            << c.what;
    // The same file with an id it does hold: the cccid row therefore failed over the id, not the
    // file.
    EXPECT_NO_THROW(build("ACEScg", ccc, "a"));
}

} // namespace
} // namespace huecast
