// What `config --json` gives an application for its menus and its encoder: displays and views in
// the colour library's order, and the signal each --yuv-format stream of a view carries. Checked
// against the library's Python bindings (tests/support/config_reader.py, config_menus.py), against
// what convert accepts, and against ffprobe's reading of real encodes tagged from the line.
#include "Blackbox.h"
#include "ConfigReader.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "Text.h"
#include "VideoTools.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessResult;
using test::TempDir;

const std::string studioConfig = "ocio://studio-config-latest";

// tests/support/fixtures/menus.ocio: displays and views declared in an order the active lists do
// not follow, a view hidden from scene sources by a viewing rule, a scene-referred view no 10-bit
// stream carries and a family separator of its own.
const std::string menuConfig = test::fixturePath("menus.ocio");

// `config --json` with args, kept in a file of dir for the Python readers.
std::string configLine(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all{"config", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    return test::huecastLineFile(dir, all);
}

// The whole line, order included, against the library's reading; and each display's views for a
// source in the order its views come in displays. The default configuration listed Raw, a
// display's own view, first in displays and last for a source, where its active_views puts it.
TEST(ConfigMenus, DisplaysAndViewsComeInTheLibrarysOrder) {
    TempDir dir;
    for (const auto& [uri, source] : {std::pair{menuConfig, std::string("lin")},
                                      std::pair{studioConfig, std::string("ACEScg")}}) {
        SCOPED_TRACE(uri);
        const std::string line = configLine(dir, {"--config", uri, "--colorspace", source});
        test::expectConfigReaderAgrees({"describe", uri, "--colorspace", source, line});
        test::configMenus({"same-order", line});
    }
    // What the library's order is here, spelled out: active displays first, in active_displays'
    // order, whatever the declaration says.
    const std::string line = test::readBytes(configLine(dir, {"--config", menuConfig}));
    const size_t theatre = line.find(R"({"name":"Theatre","active":true,"defaultView":"Flat")");
    const size_t monitor = line.find(R"({"name":"Monitor","active":true,"defaultView":"Flat")");
    const size_t spare = line.find(R"({"name":"Spare","active":false)");
    ASSERT_NE(spare, std::string::npos) << line;
    EXPECT_LT(theatre, monitor);
    EXPECT_LT(monitor, spare);
}

// A view offers a 10-bit format exactly when convert accepts the view for it.
TEST(ConfigMenus, TenBitSignalsAreOfferedWhereConvertAcceptsThem) {
    TempDir dir;
    struct Case {
        std::string config, source, display, view;
    };
    const Case cases[] = {
        {menuConfig, "lin", "Theatre", "Flat"},
        {menuConfig, "lin", "Theatre", "Scene"},
        {menuConfig, "lin", "Monitor", "Hard"},
        {menuConfig, "lin", "Spare", "Soft"},
        {studioConfig, "ACEScg", "Display P3 HDR - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)"},
        {studioConfig, "ACEScg", "Rec.1886 Rec.709 - Display", "Raw"},
        {studioConfig, "ACEScg", "Rec.2100-HLG - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)"},
    };
    std::map<std::string, std::string> lines;
    const std::string frame = test::sceneFrame(4, 2, 3);
    int offered = 0, refused = 0;
    for (const Case& c : cases) {
        if (!lines.count(c.config))
            lines[c.config] = configLine(dir, {"--config", c.config});
        for (const std::string format : {"yuv420p", "yuv420p10le", "p010le"}) {
            SCOPED_TRACE(c.display + " / " + c.view + " " + format);
            const std::string tags =
                test::configMenus({"signal", lines[c.config], c.display, c.view, format});
            const ProcessResult run =
                test::runHuecast({"convert", "--config", c.config, "--stdin-float", "4x2",
                                  "--frames", "1", "--src", c.source, "--display", c.display,
                                  "--view", c.view, "--yuv-format", format, "--out-yuv", "-"},
                                 test::longRun(frame));
            if (tags == "none\n") {
                ++refused;
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.err, test::errorLine("bad_arguments", "Select a display with a video "
                                                                    "signal for 10-bit YUV."));
            } else {
                ++offered;
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(test::words(tags).size(), 5u) << tags;
            }
        }
    }
    // Both answers occur, so neither side can pass by always giving one.
    EXPECT_GT(offered, 0);
    EXPECT_GT(refused, 0);
}

// ffprobe's reading of the tags, in the order the signal helper prints them.
std::string probedTags(const std::string& movie) {
    std::map<std::string, std::string> fields = test::probeStream(movie);
    return fields["color_primaries"] + " " + fields["color_transfer"] + " " +
           fields["color_space"] + " " + fields["color_range"] + " " + fields["chroma_location"];
}

struct EncodeCase {
    std::string display, view, format, encoder;
};

// Each stream of a view encoded as a real movie (HEVC for 10 bits, H.264 for 8), tagged from its
// signals entry as options of the raw input; ffprobe reads every tag back, and the lossless
// movie decodes to huecast's own bytes, so nothing was converted on the way.
TEST(ConfigMenus, StreamSignalsReadBackFromRealEncodes) {
    if (const std::string missing = test::missingPrograms({"ffmpeg", "ffprobe"}); !missing.empty())
        GTEST_SKIP() << missing;
    TempDir dir;
    const std::string line = configLine(dir, {});
    const std::string pq = "Rec.2100-PQ - Display", pqView = "ACES 2.0 - HDR 1000 nits (P3 D65)";
    const EncodeCase cases[] = {
        {pq, pqView, "yuv420p10le", "libx265"},
        {pq, pqView, "p010le", "libx265"},
        {pq, pqView, "yuv420p", "libx264"},
        {"Display P3 - Display", "ACES 2.0 - SDR 100 nits (P3 D65)", "yuv420p", "libx264"},
        {"Rec.1886 Rec.709 - Display", "ACES 2.0 - SDR 100 nits (Rec.709)", "yuv420p", "libx264"},
    };
    const std::string frame = test::sceneFrame(64, 36, 3);
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.display + " / " + c.view + " " + c.format);
        const std::string tags = test::configMenus({"signal", line, c.display, c.view, c.format});
        const std::vector<std::string> t = test::words(tags);
        ASSERT_EQ(t.size(), 5u) << tags;
        const ProcessResult run = test::runHuecast(
            {"convert", "--stdin-float", "64x36", "--frames", "1", "--src", "ACEScg", "--display",
             c.display, "--view", c.view, "--yuv-format", c.format, "--out-yuv", "-"},
            test::longRun(frame));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string stream = (dir / "stream.yuv").string();
        const std::string movie = (dir / (c.format + "-" + c.encoder + ".mp4")).string();
        test::writeText(stream, run.out);
        std::vector<std::string> encode{"ffmpeg",
                                        "-v",
                                        "error",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        c.format,
                                        "-s",
                                        "64x36",
                                        "-color_primaries",
                                        t[0],
                                        "-color_trc",
                                        t[1],
                                        "-colorspace",
                                        t[2],
                                        "-color_range",
                                        t[3],
                                        "-chroma_sample_location",
                                        t[4],
                                        "-i",
                                        stream,
                                        "-c:v",
                                        c.encoder};
        // x265 takes no p010le: ffmpeg converts it, and its conversion sites chroma "left"
        // unless told to keep the siting.
        if (c.format == "p010le")
            encode.insert(encode.end(), {"-vf", "scale=out_chroma_loc=" + t[4]});
        if (c.encoder == "libx265")
            encode.insert(encode.end(), {"-pix_fmt", "yuv420p10le", "-x265-params",
                                         "log-level=error:lossless=1"});
        else
            encode.insert(encode.end(), {"-qp", "0"});
        encode.push_back(movie);
        test::toolOutput(encode);
        EXPECT_EQ(probedTags(movie) + "\n", tags);
        EXPECT_TRUE(test::toolOutput({"ffmpeg", "-v", "error", "-i", movie, "-f", "rawvideo",
                                      "-pix_fmt", c.format, "-"}) == run.out)
            << "the decoded movie differs from huecast's stream";
    }
}

} // namespace
} // namespace huecast
