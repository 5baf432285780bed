// A display's video signal in ffmpeg's names: from its colour interop id, and from the studio
// configuration's displays, whose ids the configuration's authors declared.
#include "color/VideoSignal.h"
#include "color/Standards.h"

#include "RunProcess.h"
#include "StudioConfig.h"

#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

// For gtest's messages.
static void PrintTo(const VideoSignal& signal, std::ostream* out) {
    *out << "{" << signal.primaries << ", " << signal.transfer << ", " << matrixName(signal.matrix)
         << ", " << signal.range << "}";
}

namespace {

// The ids name "<transfer>_<primaries>_display"; the names are ffmpeg's color_primaries and
// color_trc values for the same standards.
TEST(VideoSignal, InteropIdsNameFfmpegsStandards) {
    const struct {
        const char* id;
        VideoSignal signal;
    } cases[] = {
        {"srgb_rec709_display", {"bt709", "iec61966-2-1", YuvMatrix::bt709, "tv"}},
        {"g24_rec709_display", {"bt709", "bt709", YuvMatrix::bt709, "tv"}},
        {"g22_rec709_display", {"bt709", "gamma22", YuvMatrix::bt709, "tv"}},
        {"pq_rec2020_display", {"bt2020", "smpte2084", YuvMatrix::bt2020nc, "tv"}},
        {"hlg_rec2020_display", {"bt2020", "arib-std-b67", YuvMatrix::bt2020nc, "tv"}},
        {"pq_p3d65_display", {"smpte432", "smpte2084", YuvMatrix::bt709, "tv"}},
        {"g26_p3dci_display", {"smpte431", "", YuvMatrix::bt709, "tv"}},
        // Namespaced ids, and forms that are no display's: nothing named.
        {"ocio:pq_rec2020_display", {"bt2020", "smpte2084", YuvMatrix::bt2020nc, "tv"}},
        {"lin_ap1_scene", {"", "", YuvMatrix::bt709, "tv"}},
        {"_display", {"", "", YuvMatrix::bt709, "tv"}},
        {"", {"", "", YuvMatrix::bt709, "tv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const VideoSignal signal = videoSignalOfInteropId(c.id);
        EXPECT_EQ(signal.primaries, c.signal.primaries);
        EXPECT_EQ(signal.transfer, c.signal.transfer);
        EXPECT_EQ(matrixName(signal.matrix), matrixName(c.signal.matrix));
        EXPECT_EQ(signal.range, c.signal.range);
    }
    EXPECT_EQ(interopPrimaries("ocio:srgb_p3d65_display"), "p3d65");
    EXPECT_EQ(interopPrimaries("srgb_display"), "");
}

// The named values of each of ffmpeg's codec options, as `ffmpeg -h full` lists them: an option
// line ("  -color_trc ...") followed by one indented line per value.
std::map<std::string, std::set<std::string>> ffmpegNamedValues() {
    const test::ProcessResult run = test::runProgram({"ffmpeg", "-hide_banner", "-h", "full"});
    std::map<std::string, std::set<std::string>> values;
    std::istringstream lines(run.out);
    std::string option;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  -"))
            option = line.substr(2, line.find(' ', 2) - 2);
        else if (line.starts_with("     ") && !option.empty())
            values[option].insert(line.substr(5, line.find(' ', 5) - 5));
        else
            option.clear();
    }
    return values;
}

// Every name huecast tags a stream with is one ffmpeg's encoders take for that tag.
TEST(VideoSignal, EveryNameIsFfmpegs) {
    const std::map<std::string, std::set<std::string>> ffmpeg = ffmpegNamedValues();
    ASSERT_TRUE(ffmpeg.contains("-color_trc")) << "ffmpeg lists no -color_trc values";
    for (const StandardPrimaries& standard : standardPrimaries())
        if (!standard.name.empty()) {
            EXPECT_TRUE(ffmpeg.at("-color_primaries").contains(std::string(standard.name)))
                << standard.name;
        }
    for (const StandardTransfer& standard : standardTransfers())
        if (!standard.name.empty()) {
            EXPECT_TRUE(ffmpeg.at("-color_trc").contains(std::string(standard.name)))
                << standard.name;
        }
    for (const YuvMatrix matrix : {YuvMatrix::bt709, YuvMatrix::bt2020nc})
        EXPECT_TRUE(ffmpeg.at("-colorspace").contains(std::string(matrixName(matrix))));
    EXPECT_TRUE(ffmpeg.at("-color_range").contains(videoSignalOfInteropId("").range));
    EXPECT_TRUE(ffmpeg.at("-chroma_sample_location").contains(std::string(chromaLocation)));
}

class StudioDisplays : public testing::Test {
protected:
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();
};

// The 10-bit stream carries the display's own signal; the 8-bit one is always BT.709-encoded;
// a display no video stream carries (extended-range EDR) has no 10-bit stream at all, and a
// scene-referred view (Raw) none either.
TEST_F(StudioDisplays, StreamsCarryTheDisplaysSignal) {
    const struct {
        const char* display;
        const char* view;
        std::optional<VideoSignal> tenBit;
        VideoSignal eightBit;
    } cases[] = {
        {"Rec.2100-PQ - Display",
         "ACES 2.0 - HDR 1000 nits (P3 D65)",
         VideoSignal{"bt2020", "smpte2084", YuvMatrix::bt2020nc, "tv"},
         {"bt2020", "smpte2084", YuvMatrix::bt709, "tv"}},
        {"Rec.1886 Rec.709 - Display",
         "ACES 2.0 - SDR 100 nits (Rec.709)",
         VideoSignal{"bt709", "bt709", YuvMatrix::bt709, "tv"},
         {"bt709", "bt709", YuvMatrix::bt709, "tv"}},
        {"Display P3 HDR - Display",
         "ACES 2.0 - HDR 1000 nits (P3 D65)",
         std::nullopt,
         {"", "", YuvMatrix::bt709, "tv"}},
        {"sRGB - Display", "Raw", std::nullopt, {"", "", YuvMatrix::bt709, "tv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display) + ", " + c.view);
        const std::optional<VideoSignal> tenBit =
            streamVideoSignal(config, c.display, c.view, YuvFormat::yuv420p10le);
        EXPECT_EQ(tenBit.has_value(), c.tenBit.has_value());
        if (tenBit && c.tenBit) {
            EXPECT_EQ(*tenBit, *c.tenBit);
        }
        EXPECT_EQ(streamVideoSignal(config, c.display, c.view, YuvFormat::p010le), tenBit);
        EXPECT_EQ(streamVideoSignal(config, c.display, c.view, YuvFormat::yuv420p), c.eightBit);
    }
    EXPECT_THROW(displayVideoSignal(config, "Nope", "Raw"), OCIO::Exception);
    EXPECT_THROW(displayVideoSignal(config, "sRGB - Display", "Nope"), OCIO::Exception);
}

// A display space that declares no id is measured instead: the same space with its id taken
// away must give the signal its id gives.
TEST_F(StudioDisplays, AnUnnamedSpaceIsMeasuredAsWhatItsIdWouldSay) {
    for (int d = 0; d < config->getNumDisplays(); ++d) {
        const std::string display = config->getDisplay(d);
        const std::string view = config->getDefaultView(display.c_str());
        SCOPED_TRACE(display);
        const std::optional<VideoSignal> named =
            displayVideoSignal(config, display.c_str(), view.c_str());
        const OCIO::ConfigRcPtr unnamed = config->createEditableCopy();
        const std::string spaceName =
            unnamed->getResolvedDisplayViewColorSpaceName(display.c_str(), view.c_str());
        const OCIO::ColorSpaceRcPtr space =
            unnamed->getColorSpace(spaceName.c_str())->createEditableCopy();
        space->setInteropID("");
        unnamed->addColorSpace(space);
        EXPECT_EQ(displayVideoSignal(unnamed, display.c_str(), view.c_str()), named);
    }
}

} // namespace
} // namespace huecast
