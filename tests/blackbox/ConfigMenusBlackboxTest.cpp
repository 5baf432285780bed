// What `config --json` gives an application for its menus and its encoder: displays and views in
// the colour library's order, and the signal each --yuv-format stream of a view carries. Checked
// against the library's Python bindings (tests/support/config_reader.py, config_menus.py), against
// what convert accepts, and against ffprobe's reading of real encodes tagged from the line.
#include "ChildProcess.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "VideoTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessOptions;
using test::ProcessResult;
using test::TempDir;

const std::string sourceDir = HUECAST_SOURCE_DIR;
const std::string studioConfig = "ocio://studio-config-latest";

// Displays declared Monitor, Theatre, Spare but active Theatre then Monitor; views declared in an
// order active_views does not follow, and Theatre's Dim in no active list; a rule that hides Hard
// from scene sources; a scene-referred view no 10-bit stream carries; a family separator of its
// own.
const char* const menuConfig = R"yaml(ocio_profile_version: 2.5
name: menus
family_separator: "|"
roles:
  default: lin
  scene_linear: lin
  cie_xyz_d65_interchange: xyz
file_rules:
  - !<Rule> {name: Default, colorspace: lin}
viewing_rules:
  - !<Rule> {name: video-only, encodings: [sdr-video, hdr-video]}
shared_views:
  - !<View> {name: Flat, view_transform: flat, display_colorspace: <USE_DISPLAY_NAME>}
  - !<View> {name: Scene, colorspace: lin}
displays:
  Monitor:
    - !<View> {name: Soft, view_transform: soft, display_colorspace: Monitor}
    - !<View> {name: Hard, view_transform: hard, display_colorspace: Monitor, rule: video-only}
    - !<Views> [Flat, Scene]
  Theatre:
    - !<View> {name: Soft, view_transform: soft, display_colorspace: Theatre}
    - !<View> {name: Dim, view_transform: soft, display_colorspace: Theatre}
    - !<Views> [Scene, Flat]
  Spare:
    - !<View> {name: Soft, view_transform: soft, display_colorspace: Monitor}
active_displays: [Theatre, Monitor]
active_views: [Flat, Hard, Scene, Soft]
view_transforms:
  - !<ViewTransform> {name: soft, from_scene_reference: !<ExponentTransform> {value: [0.8, 0.8, 0.8, 1], style: mirror}}
  - !<ViewTransform> {name: hard, from_scene_reference: !<ExponentTransform> {value: [0.3, 0.3, 0.3, 1], style: mirror}}
  - !<ViewTransform> {name: flat, from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1], style: mirror}}
display_colorspaces:
  - !<ColorSpace> {name: Monitor, family: "Display|SDR", encoding: sdr-video, interop_id: srgb_p3d65_display, from_display_reference: !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_DisplayP3"}}
  - !<ColorSpace> {name: Theatre, family: "Display|HDR", encoding: hdr-video, interop_id: pq_rec2020_display, from_display_reference: !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_REC.2100-PQ"}}
  - !<ColorSpace> {name: xyz, family: "Display|Linear", encoding: display-linear}
colorspaces:
  - !<ColorSpace> {name: lin, family: "Scene|Linear", encoding: scene-linear}
)yaml";

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

ProcessResult runTool(const std::vector<std::string>& argv, const std::string& input = {}) {
    ProcessOptions options;
    options.input = input;
    options.timeLimit = std::chrono::seconds(120);
    return test::runProgram(argv, options);
}

ProcessResult runHuecast(const std::vector<std::string>& args, const std::string& input = {}) {
    ProcessOptions options;
    options.input = input;
    options.timeLimit = std::chrono::seconds(120);
    return test::runHuecast(args, options);
}

// What another program writes on standard output, once it has succeeded.
std::string toolOutput(const std::vector<std::string>& argv) {
    const ProcessResult r = runTool(argv);
    EXPECT_EQ(r.status, 0) << joined(argv) << "\n" << r.err;
    return r.out;
}

// `config --json` with args, kept in a file of dir for the Python readers.
std::string configLine(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all{"config", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    const ProcessResult r = runHuecast(all);
    EXPECT_EQ(r.status, 0) << joined(all) << "\n" << r.err;
    static int count = 0;
    const std::string path = (dir / ("line." + std::to_string(++count))).string();
    test::writeText(path, r.out);
    return path;
}

// tests/support/config_menus.py with args; its output, once it has succeeded.
std::string menus(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"python3", sourceDir + "/tests/support/config_menus.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    return toolOutput(argv);
}

// One frame of planar float G, B, R, scene values from deep shadow to highlights.
std::string sceneFrame(int width, int height) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> stops(-8.0f, 3.0f);
    std::vector<float> planes(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (float& value : planes)
        value = std::exp2(stops(random));
    return {reinterpret_cast<const char*>(planes.data()), planes.size() * sizeof(float)};
}

// The whole line, order included, against the library's reading; and each display's views for a
// source in the order its views come in displays. The default configuration listed Raw, a
// display's own view, first in displays and last for a source, where its active_views puts it.
TEST(ConfigMenus, DisplaysAndViewsComeInTheLibrarysOrder) {
    TempDir dir;
    const std::string config = (dir / "menus.ocio").string();
    test::writeText(config, menuConfig);
    for (const auto& [uri, source] :
         {std::pair{config, std::string("lin")}, std::pair{studioConfig, std::string("ACEScg")}}) {
        SCOPED_TRACE(uri);
        const std::string line = configLine(dir, {"--config", uri, "--colorspace", source});
        const ProcessResult reader =
            runTool({"python3", sourceDir + "/tests/support/config_reader.py", "describe", uri,
                     "--colorspace", source, line});
        EXPECT_EQ(reader.status, 0) << reader.out << reader.err;
        const ProcessResult order =
            runTool({"python3", sourceDir + "/tests/support/config_menus.py", "same-order", line});
        EXPECT_EQ(order.status, 0) << order.out << order.err;
    }
    // What the library's order is here, spelled out: active displays first, in active_displays'
    // order, whatever the declaration says.
    const std::string line = test::readBytes(configLine(dir, {"--config", config}));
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
    const std::string config = (dir / "menus.ocio").string();
    test::writeText(config, menuConfig);
    struct Case {
        std::string config, source, display, view;
    };
    const Case cases[] = {
        {config, "lin", "Theatre", "Flat"},
        {config, "lin", "Theatre", "Scene"},
        {config, "lin", "Monitor", "Hard"},
        {config, "lin", "Spare", "Soft"},
        {studioConfig, "ACEScg", "Display P3 HDR - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)"},
        {studioConfig, "ACEScg", "Rec.1886 Rec.709 - Display", "Raw"},
        {studioConfig, "ACEScg", "Rec.2100-HLG - Display", "ACES 2.0 - HDR 1000 nits (P3 D65)"},
    };
    std::map<std::string, std::string> lines;
    const std::string frame = sceneFrame(4, 2);
    int offered = 0, refused = 0;
    for (const Case& c : cases) {
        if (!lines.count(c.config))
            lines[c.config] = configLine(dir, {"--config", c.config});
        for (const std::string format : {"yuv420p", "yuv420p10le", "p010le"}) {
            SCOPED_TRACE(c.display + " / " + c.view + " " + format);
            const std::string tags = menus({"signal", lines[c.config], c.display, c.view, format});
            const ProcessResult run =
                runHuecast({"convert", "--config", c.config, "--stdin-float", "4x2", "--frames",
                            "1", "--src", c.source, "--display", c.display, "--view", c.view,
                            "--yuv-format", format, "--out-yuv", "-"},
                           frame);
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
    if (test::findOnPath("ffmpeg").empty() || test::findOnPath("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg or ffprobe is not on PATH";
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
    const std::string frame = sceneFrame(64, 36);
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.display + " / " + c.view + " " + c.format);
        const std::string tags = menus({"signal", line, c.display, c.view, c.format});
        const std::vector<std::string> t = test::words(tags);
        ASSERT_EQ(t.size(), 5u) << tags;
        const ProcessResult run = runHuecast({"convert", "--stdin-float", "64x36", "--frames", "1",
                                              "--src", "ACEScg", "--display", c.display, "--view",
                                              c.view, "--yuv-format", c.format, "--out-yuv", "-"},
                                             frame);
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
        toolOutput(encode);
        EXPECT_EQ(probedTags(movie) + "\n", tags);
        EXPECT_TRUE(toolOutput({"ffmpeg", "-v", "error", "-i", movie, "-f", "rawvideo", "-pix_fmt",
                                c.format, "-"}) == run.out)
            << "the decoded movie differs from huecast's stream";
    }
}

} // namespace
} // namespace huecast
