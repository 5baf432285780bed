// Each source's view with what the outputs need of it, and the refusals before and at a frame.
#include "convert/FrameViews.h"

#include "ExpectError.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace huecast {
namespace {

namespace OCIO = OCIO_NAMESPACE;

// Parses the fixture anew on each call, so tests and loop cases share no config object.
OCIO::ConstConfigRcPtr bySource() {
    return OCIO::Config::CreateFromFile(test::fixturePath("by-source.ocio").c_str());
}

// An empty view, the default, leaves the view to be resolved per source: on TV, lin then gets HLG
// and vid gets PQ. The 10-bit format is needed for a view to carry a signal; tests of the 8-bit
// case overwrite yuvFormat afterwards.
ConvertRequest tenBitRequest(const std::string& display, const std::string& view = "") {
    ConvertRequest request;
    request.display.display = display;
    request.display.view = view;
    request.output.yuvFormat = YuvFormat::yuv420p10le;
    return request;
}

// applyRGB works in place, so the pixel is taken by value: the caller's copy stays as it was and
// can be fed to a second processor for comparison.
std::array<float, 3> applied(const OCIO::ConstCPUProcessorRcPtr& cpu, std::array<float, 3> rgb) {
    cpu->applyRGB(rgb.data());
    return rgb;
}

TEST(FrameViews, KeepsTheViewUntilTheSourceChanges) {
    // Without the cache every build yields a new processor object, so rebuilds show.
    const OCIO::ConfigRcPtr uncached = bySource()->createEditableCopy();
    // The flag needs an editable copy, as the loaded config is const.
    uncached->setProcessorCacheFlags(OCIO::PROCESSOR_CACHE_OFF);
    FrameViews views(tenBitRequest("TV"), uncached);
    // The expected processor comes straight from the library with its view named outright, so a
    // match confirms both the view FrameViews picked and the pixels it yields.
    const auto libraryView = [&](const char* source, const char* view) {
        return uncached->getProcessor(source, "TV", view, OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor();
    };
    const std::array<float, 3> pixel{0.3f, 0.2f, 0.1f};

    const std::shared_ptr<const FrameView> first = views.forSource("lin");
    EXPECT_EQ(views.forSource("lin"), first);
    const std::shared_ptr<const FrameView> second = views.forSource("vid");
    EXPECT_NE(second->cpu, first->cpu);
    EXPECT_EQ(applied(second->cpu->cpu(), pixel), applied(libraryView("vid", "PQ"), pixel));
    // A frame still in flight keeps its view after the next source space.
    EXPECT_EQ(applied(first->cpu->cpu(), pixel), applied(libraryView("lin", "HLG"), pixel));
    // Going back to lin builds again, so only the latest source's view is kept. Since first still
    // owns the earlier one, its address cannot be reused and the inequality does prove a rebuild.
    const std::shared_ptr<const FrameView> third = views.forSource("lin");
    EXPECT_NE(third, first);
    EXPECT_EQ(third->choice.view, "HLG");
}

TEST(FrameViews, EachSourcesSignalIsThatOfItsOwnView) {
    struct SignalCase {
        const char* display;
        const char* source;
        const char* view;
        const char* transfer;
        YuvMatrix matrix;
    };
    // Within one display the source alone moves the result: Monitor shows lin through Narrow with
    // the BT.709 matrix but vid through Wide with BT.2020. A signal settled once per display would
    // fail one row of each pair.
    const SignalCase cases[] = {
        {"TV", "lin", "HLG", "arib-std-b67", YuvMatrix::bt2020nc},
        {"TV", "vid", "PQ", "smpte2084", YuvMatrix::bt2020nc},
        {"Monitor", "lin", "Narrow", "iec61966-2-1", YuvMatrix::bt709},
        {"Monitor", "vid", "Wide", "smpte2084", YuvMatrix::bt2020nc},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << " from " << c.source);
        FrameViews views(tenBitRequest(c.display), bySource());
        const std::shared_ptr<const FrameView> view = views.forSource(c.source);
        EXPECT_EQ(view->choice.view, c.view);
        ASSERT_TRUE(view->signal);
        EXPECT_EQ(view->signal->transfer, c.transfer);
        EXPECT_EQ(view->signal->matrix, c.matrix);
    }
    // Only a 10-bit stream has a signal to follow.
    ConvertRequest eightBit = tenBitRequest("Monitor");
    // Display and source repeat the third row above, which did have a signal, so the format alone
    // accounts for its absence.
    eightBit.output.yuvFormat = YuvFormat::yuv420p;
    EXPECT_FALSE(FrameViews(eightBit, bySource()).forSource("lin")->signal);
}

// The refusal comes at two moments: the constructor throws when the request by itself rules out
// HDR, and forSource throws when that depends on the frame's source space.
TEST(FrameViews, LightLevelsAreRefusedForTheRunAndForAFrameWhoseViewIsNotHdr) {
    ConvertRequest narrow = tenBitRequest("Monitor", "Narrow");
    narrow.output.lightLevels = true;
    test::expectError([&] { FrameViews views(narrow, bySource()); },
                      failures::lightLevelsWithoutHdr);
    // Both views TV resolves to are HDR, which leaves the 8-bit format as the only ground for
    // refusal.
    ConvertRequest eightBit = tenBitRequest("TV");
    eightBit.output.yuvFormat = YuvFormat::yuv420p;
    eightBit.output.lightLevels = true;
    test::expectError([&] { FrameViews views(eightBit, bySource()); },
                      failures::lightLevelsWithoutHdr);

    // Monitor's default view is PQ, but a scene-linear frame is shown through the SDR one.
    ConvertRequest mixed = tenBitRequest("Monitor");
    mixed.output.lightLevels = true;
    FrameViews views(mixed, bySource());
    // The run is accepted and vid passes through Wide; lin then resolves to Narrow, whose sRGB
    // curve has no light levels to give.
    EXPECT_TRUE(views.forSource("vid")->signal);
    test::expectError([&] { (void)views.forSource("lin"); }, failures::lightLevelsWithoutHdr);
}

TEST(FrameViews, APreviewShowsFramesThroughItsLutAndMeasuresItOnlyForProgressLines) {
    // One value on each side of zero: lutError must be empty for -1 and filled for 3.
    for (const int32_t progressFd : {-1, 3}) {
        ConvertRequest request = tenBitRequest("TV");
        request.precision = Precision::preview;
        request.lutSize = 33;
        request.progressFd = progressFd;
        FrameViews views(request, bySource());
        ASSERT_TRUE(views.preview());
        EXPECT_EQ(views.preview()->size, 33);
        const std::shared_ptr<const FrameView> view = views.forSource("lin");
        EXPECT_EQ(view->lutError.has_value(), progressFd >= 0);
        const std::array<float, 3> pixel{0.3f, 0.2f, 0.1f};
        const OCIO::ConstCPUProcessorRcPtr exact =
            bySource()
                ->getProcessor("lin", "TV", "HLG", OCIO::TRANSFORM_DIR_FORWARD)
                ->getDefaultCPUProcessor();
        const std::array<float, 3> lut = applied(view->cpu->cpu(), pixel);
        const std::array<float, 3> want = applied(exact, pixel);
        EXPECT_NE(lut, want); // a lattice is not the exact curve
        // The tolerance is a hundredth of the signal range, about 9 of the 876 luma code steps at
        // 10 bits.
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(lut[c], want[c], 0.01f);
    }
}

} // namespace
} // namespace huecast
