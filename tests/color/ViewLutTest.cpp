// The baked view against the colour library: its nodes hold the library's own view, and the
// library's transforms of the LUT put every node's input on that node.
#include "color/ViewLut.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <cmath>
#include <string>

namespace huecast {
namespace {

class ViewLutTest : public testing::Test {
protected:
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();

    // The library's own display/view processor.
    OCIO::ConstCPUProcessorRcPtr view(const char* source) const {
        return config
            ->getProcessor(source, "Rec.1886 Rec.709 - Display",
                           "ACES 2.0 - SDR 100 nits (Rec.709)", OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor();
    }

    static std::array<float, 3> grey(const OCIO::ConstCPUProcessorRcPtr& processor, double value) {
        std::array<float, 3> rgb{};
        rgb.fill(static_cast<float>(value));
        processor->applyRGB(rgb.data());
        for (float& channel : rgb)
            channel = std::fmin(std::fmax(channel, 0.0f), 1.0f);
        return rgb;
    }

    static double greyDistance(const OCIO::ConstCPUProcessorRcPtr& processor, double a, double b) {
        const std::array<float, 3> x = grey(processor, a), y = grey(processor, b);
        double distance = 0;
        for (size_t c = 0; c < 3; ++c)
            distance = std::fmax(distance, std::fabs(x[c] - y[c]));
        return distance;
    }
};

TEST_F(ViewLutTest, EveryShaperMapsItsRangeOntoTheLatticeAndBack) {
    LutShaper log2{.kind = ShaperKind::log2, .min = 0, .max = 64, .offset = 1.0 / 128, .table = {}};
    const struct {
        const char* name;
        LutShaper shaper;
    } cases[] = {
        {"none", LutShaper{}},
        {"linear",
         {.kind = ShaperKind::linear, .min = -0.125, .max = 1.5, .offset = 0, .table = {}}},
        {"log2", log2},
        {"table", asTable(log2, 1024)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.shaper.toLattice(c.shaper.min), 0.0, 1e-12);
        EXPECT_NEAR(c.shaper.toLattice(c.shaper.max), 1.0, 1e-12);
        double previous = -HUGE_VAL;
        for (int step = 0; step <= 64; ++step) {
            const double coordinate = step / 64.0;
            const double value = c.shaper.fromLattice(coordinate);
            EXPECT_GT(value, previous) << coordinate;
            EXPECT_NEAR(c.shaper.toLattice(value), coordinate, 1e-9) << coordinate;
            previous = value;
        }
    }
}

// Each source gets its shaper (scene-linear: log2; log-encoded: linear; display-referred: none);
// at every node the lattice holds the library's view of the node's input, and the library's
// application of the LUT's transforms gives it back there: an input that fell between nodes
// would be interpolated from its neighbours instead.
TEST_F(ViewLutTest, TheLibraryAppliesTheLutAsBakedAtItsNodes) {
    constexpr int32_t size = 9;
    const struct {
        const char* source;
        ShaperKind kind;
        bool asTable;
    } cases[] = {
        {"ACEScg", ShaperKind::log2, false},
        {"ACEScg", ShaperKind::table, true},
        {"ACEScct", ShaperKind::linear, false},
        {"sRGB Encoded Rec.709 (sRGB)", ShaperKind::none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.asTable ? ", as a table" : ""));
        const OCIO::ConstCPUProcessorRcPtr exact = view(c.source);
        const ViewProcessor guarded(exact);
        LutShaper shaper = chooseShaper(config, c.source, guarded, size);
        if (c.asTable)
            shaper = asTable(shaper, 4096);
        ASSERT_EQ(shaper.kind, c.kind);
        const ViewLut lut = bakeViewLut(shaper, size, guarded);
        ASSERT_EQ(lut.values.size(), size_t{size * size * size * 3});
        const OCIO::ConstCPUProcessorRcPtr applied =
            config->getProcessor(viewLutTransform(lut, OCIO::INTERP_TETRAHEDRAL))
                ->getDefaultCPUProcessor();
        for (const std::array<int, 3> node :
             {std::array{0, 0, 0}, {8, 8, 8}, {1, 4, 7}, {7, 2, 0}, {3, 3, 3}, {0, 8, 5}}) {
            std::array<float, 3> input{};
            for (size_t i = 0; i < 3; ++i)
                input[i] = static_cast<float>(shaper.fromLattice(node[i] / (size - 1.0)));
            std::array<float, 3> expected = input, got = input;
            exact->applyRGB(expected.data());
            applied->applyRGB(got.data());
            const size_t at = 3 * static_cast<size_t>((node[2] * size + node[1]) * size + node[0]);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(lut.values[at + i], expected[i])
                    << "node " << node[0] << "," << node[1] << "," << node[2] << " channel " << i;
                EXPECT_NEAR(got[i], expected[i], 1e-4)
                    << "node " << node[0] << "," << node[1] << "," << node[2] << " channel " << i;
            }
        }
    }
}

// The shaper spans the inputs over which grey changes: at its max the view has reached the white
// of far brighter input, just below it not yet; a log source's shaper starts where grey leaves
// black.
TEST_F(ViewLutTest, TheShaperSpansWhereTheViewsGreyChanges) {
    const OCIO::ConstCPUProcessorRcPtr linear = view("ACEScg");
    const LutShaper log2 =
        chooseShaper(config, "ACEScg", ViewProcessor(linear), defaultLatticeNodes);
    EXPECT_EQ(log2.min, 0.0);
    EXPECT_LE(greyDistance(linear, log2.max, 65536.0), 1e-6);
    EXPECT_GT(greyDistance(linear, log2.max * std::exp2(-1.0 / 8), 65536.0), 1e-6);
    EXPECT_GT(log2.offset, 0.0);

    const OCIO::ConstCPUProcessorRcPtr log = view("ACEScct");
    const LutShaper range =
        chooseShaper(config, "ACEScct", ViewProcessor(log), defaultLatticeNodes);
    EXPECT_LE(greyDistance(log, range.max, 2.0), 1e-6);
    EXPECT_GT(greyDistance(log, range.max - 1.0 / 256, 2.0), 1e-6);
    EXPECT_LE(greyDistance(log, range.min, -0.5), 1e-6);
    EXPECT_GT(greyDistance(log, range.min + 1.0 / 256, -0.5), 1e-6);
}

} // namespace
} // namespace huecast
