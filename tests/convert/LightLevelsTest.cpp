// Light of display codes by the standards' curves, and the members each progress line gets.
#include "convert/LightLevels.h"

#include "ExpectError.h"

#include <gtest/gtest.h>

#include <vector>

namespace huecast {
namespace {

FloatFrame frameOf(const std::vector<float>& rgb) {
    FloatFrame frame = makeFloatFrame(static_cast<int>(rgb.size() / 3), 1);
    std::copy(rgb.begin(), rgb.end(), framePixels(frame));
    return frame;
}

TEST(LightLevels, MeasuresEachPixelsBrightestChannelThroughTheTransfer) {
    struct LightCase {
        const char* what;
        HdrTransfer transfer;
        std::vector<float> rgb;
        double maxLight, averageLight;
    };
    const LightCase cases[] = {
        // PQ's top code is 10000 cd/m²; codes above one are clipped, below zero are black.
        {"PQ", HdrTransfer::pq, {1, 0, 0, 0, 0, 0}, 10000, 5000},
        {"PQ clipped", HdrTransfer::pq, {1.5f, -1, 0, -0.5f, 0, 0}, 10000, 5000},
        // HLG's white on a 1000 cd/m² display; its luminance weights scale a lone channel.
        {"HLG white", HdrTransfer::hlg, {1, 1, 1}, 1000, 1000},
        {"HLG black", HdrTransfer::hlg, {0, 0, 0}, 0, 0},
    };
    for (const LightCase& c : cases) {
        const FrameLight light = measureFrameLight(frameOf(c.rgb), c.transfer);
        EXPECT_NEAR(light.maxLight, c.maxLight, 1e-6 * c.maxLight) << c.what;
        EXPECT_NEAR(light.averageLight, c.averageLight, 1e-6 * c.averageLight) << c.what;
    }
}

TEST(LightLevels, MembersGiveEachFrameAndTheRunOnItsLastLine) {
    LightLevelMembers members;
    EXPECT_EQ(members.add({.maxLight = 123.456, .averageLight = 7.891}, false),
              ",\"maxLightLevel\":123.46,\"averageLightLevel\":7.89");
    EXPECT_EQ(members.add({.maxLight = 50, .averageLight = 9.5}, true),
              ",\"maxLightLevel\":50,\"averageLightLevel\":9.5,\"maxCLL\":123.46,\"maxFALL\":9.5");
}

TEST(LightLevels, TransferOfTheSignalOrRefusal) {
    VideoSignal signal;
    signal.transfer = "smpte2084";
    EXPECT_EQ(lightLevelTransfer(signal), HdrTransfer::pq);
    signal.transfer = "arib-std-b67";
    EXPECT_EQ(lightLevelTransfer(signal), HdrTransfer::hlg);
    signal.transfer = "bt709";
    test::expectError([&] { (void)lightLevelTransfer(signal); }, failures::lightLevelsWithoutHdr);
    test::expectError([] { (void)lightLevelTransfer(std::nullopt); },
                      failures::lightLevelsWithoutHdr);
}

} // namespace
} // namespace huecast
