// The display and view convert takes when the command line leaves them out, checked against the
// colour library's own reading of each configuration (tests/support/config_menus.py): a run
// without them gives the bytes of a run naming that pair, and config reports the same pair.
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessOptions;
using test::ProcessResult;
using test::TempDir;

const std::string sourceDir = HUECAST_SOURCE_DIR;
const std::string studioConfig = "ocio://studio-config-latest";

// No Rec.1886 display, and neither the first declared display nor its first declared view is a
// default: the active lists put Theatre and Flat first. Each view transform is a different
// curve, so a wrong choice shows in the bytes.
const char* const ownConfig = R"yaml(ocio_profile_version: 2.5
roles:
  default: lin
  scene_linear: lin
file_rules:
  - !<Rule> {name: Default, colorspace: lin}
shared_views:
  - !<View> {name: Flat, view_transform: flat, display_colorspace: <USE_DISPLAY_NAME>}
displays:
  Monitor:
    - !<View> {name: Soft, view_transform: soft, display_colorspace: Monitor}
    - !<View> {name: Hard, view_transform: hard, display_colorspace: Monitor}
    - !<Views> [Flat]
  Theatre:
    - !<View> {name: Soft, view_transform: soft, display_colorspace: Theatre}
    - !<Views> [Flat]
active_displays: [Theatre, Monitor]
active_views: [Flat, Hard, Soft]
view_transforms:
  - !<ViewTransform> {name: soft, from_scene_reference: !<ExponentTransform> {value: [0.8, 0.8, 0.8, 1], style: mirror}}
  - !<ViewTransform> {name: hard, from_scene_reference: !<ExponentTransform> {value: [0.3, 0.3, 0.3, 1], style: mirror}}
  - !<ViewTransform> {name: flat, from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1], style: mirror}}
display_colorspaces:
  - !<ColorSpace> {name: Monitor, encoding: sdr-video, interop_id: srgb_p3d65_display}
  - !<ColorSpace> {name: Theatre, encoding: hdr-video, interop_id: pq_rec2020_display}
colorspaces:
  - !<ColorSpace> {name: lin, encoding: scene-linear}
)yaml";

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ProcessResult run(const std::vector<std::string>& argv, const std::string& input = {}) {
    ProcessOptions options;
    options.input = input;
    options.timeLimit = std::chrono::seconds(120);
    return argv.front() == "python3" ? test::runProgram(argv, options)
                                     : test::runHuecast(argv, options);
}

// The display and view the library's reading says convert takes, given display or none.
std::vector<std::string> libraryDefaults(const std::string& config, const std::string& display) {
    std::vector<std::string> argv{"python3", sourceDir + "/tests/support/config_menus.py",
                                  "defaults", config};
    if (!display.empty())
        argv.push_back(display);
    const ProcessResult r = run(argv);
    EXPECT_EQ(r.status, 0) << joined(argv) << "\n" << r.err;
    return linesOf(r.out);
}

// One frame of planar float G, B, R, scene values from deep shadow to highlights.
std::string sceneFrame(int width, int height) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> stops(-8.0f, 3.0f);
    std::vector<float> planes(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (float& value : planes)
        value = std::exp2(stops(random));
    return {reinterpret_cast<const char*>(planes.data()), planes.size() * sizeof(float)};
}

struct DefaultCase {
    std::string name;
    std::string config;  // empty: the default configuration, --config left out
    std::string display; // the only colour option given; empty: none
    std::string format;
    std::string otherView; // a view of the same display, whose bytes must differ
};

class ConvertDefaults : public testing::TestWithParam<DefaultCase> {};

TEST_P(ConvertDefaults, RunWithoutTheNamesIsTheRunNamingTheLibrarysPair) {
    const DefaultCase& c = GetParam();
    TempDir dir;
    const std::string config = c.config.empty() ? studioConfig : (dir / "own.ocio").string();
    if (!c.config.empty())
        test::writeText(config, c.config);
    const std::vector<std::string> pair = libraryDefaults(config, c.display);
    ASSERT_EQ(pair.size(), 2u);

    const int width = 20, height = 10;
    const std::string frame = sceneFrame(width, height);
    const auto convert = [&](const std::vector<std::string>& colour) {
        std::vector<std::string> args{"convert",
                                      "--stdin-float",
                                      "20x10",
                                      "--frames",
                                      "1",
                                      "--src",
                                      c.config.empty() ? "ACEScg" : "lin",
                                      "--yuv-format",
                                      c.format,
                                      "--out-yuv",
                                      "-"};
        if (!c.config.empty())
            args.insert(args.end(), {"--config", config});
        args.insert(args.end(), colour.begin(), colour.end());
        const ProcessResult r = run(args, frame);
        EXPECT_EQ(r.status, 0) << joined(args) << "\n" << r.err;
        EXPECT_EQ(r.err, "") << joined(args);
        return r.out;
    };
    std::vector<std::string> given;
    if (!c.display.empty())
        given = {"--display", c.display};
    const std::string implicit = convert(given);
    const size_t sampleBytes = c.format == "yuv420p" ? 1 : 2;
    EXPECT_EQ(implicit.size(), sampleBytes * (width * height + 2 * (width / 2) * (height / 2)));
    EXPECT_TRUE(implicit == convert({"--display", pair[0], "--view", pair[1]}))
        << "not the bytes of " << pair[0] << " / " << pair[1];
    EXPECT_FALSE(implicit == convert({"--display", pair[0], "--view", c.otherView}))
        << "the frame does not tell " << pair[1] << " from " << c.otherView;

    // config names the same pair for the application's menus (names here need no escaping).
    if (c.display.empty()) {
        std::vector<std::string> args{"config", "--json"};
        if (!c.config.empty())
            args.insert(args.end(), {"--config", config});
        const ProcessResult line = run(args);
        ASSERT_EQ(line.status, 0) << line.err;
        EXPECT_NE(line.out.find("\"convertDefaults\":{\"display\":\"" + pair[0] + "\",\"view\":\"" +
                                pair[1] + "\"}"),
                  std::string::npos)
            << line.out;
    }
}

// Before, only the default configuration's Rec.1886 display worked unnamed: the PQ display took
// its SDR view into a PQ stream, P3 and any configuration of one's own failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertDefaults,
    testing::Values(DefaultCase{"DefaultConfigNoOptions", "", "", "yuv420p", "Un-tone-mapped"},
                    DefaultCase{"DefaultConfigPqDisplayOnly", "", "Rec.2100-PQ - Display",
                                "yuv420p10le", "ACES 2.0 - SDR 100 nits (Rec.709)"},
                    DefaultCase{"DefaultConfigP3DisplayOnly", "", "Display P3 - Display", "yuv420p",
                                "Un-tone-mapped"},
                    DefaultCase{"OwnConfigNoOptions", ownConfig, "", "yuv420p", "Soft"},
                    DefaultCase{"OwnConfigNoOptionsTenBit", ownConfig, "", "p010le", "Soft"},
                    DefaultCase{"OwnConfigDisplayOnly", ownConfig, "Monitor", "yuv420p10le",
                                "Soft"}),
    [](const testing::TestParamInfo<DefaultCase>& param) { return param.param.name; });

} // namespace
} // namespace huecast
