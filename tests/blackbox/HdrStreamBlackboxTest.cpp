// HDR streams against readers that share no code with huecast: the colour library's Python
// bindings for the display values (tests/support/display_signal.py), the standards' curves and
// filters written out here, and ffmpeg, x265 and ffprobe for the HDR10 recipe of doc/video.md.
#include "Blackbox.h"
#include "DisplaySignal.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "ReadmeBlocks.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "Text.h"
#include "VideoTools.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using nlohmann::json;
using test::TempDir;

// The huecast runs in LightLevels and ChromaSiting name no config, while the Python side gets this
// one, so their figures agree as long as huecast's default gives the same displays and views.
const std::string config = "ocio://studio-config-latest";
const std::string pqDisplay = "Rec.2100-PQ - Display";
const std::string hlgDisplay = "Rec.2100-HLG - Display";
const std::string p3View = "ACES 2.0 - HDR 1000 nits (P3 D65)";

// SMPTE ST 2084: cd/m² of a code value.
double pqNits(double v) {
    // The constants are tied together so that full signal gives the peak: at v = 1, p is 1, and
    // both 1 - c1 and c2 - c3 are 0.1640625, so the quotient is 1 and the result 10000.
    const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(v, 1 / m2);
    // The max keeps the base of the power from going negative: at v = 0, p - c1 is -0.836, and a
    // fractional power of that would be NaN instead of black's 0.
    return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// BT.2100 HLG on a 1000 cd/m² display: the inverse OETF, then the OOTF with gamma 1.2.
std::array<double, 3> hlgNits(const std::array<double, 3>& code) {
    // b and c follow from a so that the two branches below meet: at code 0.5 the square gives 0.25
    // / 3 = 1/12, and the exponential gives (4a + b) / 12 = 1/12 as well.
    const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
    std::array<double, 3> scene{};
    for (size_t i = 0; i < 3; ++i)
        scene[i] = code[i] <= 0.5 ? code[i] * code[i] / 3 : (std::exp((code[i] - c) / a) + b) / 12;
    // Luminance has to be taken before the loop overwrites scene. Gamma 1.2 on luminance amounts
    // to one factor, y to the 0.2, on all three channels, which keeps their ratios. A grey of code
    // 0.75 has scene light 0.265 and comes out at about 203 cd/m².
    const double y = 0.2627 * scene[0] + 0.6780 * scene[1] + 0.0593 * scene[2];
    for (double& s : scene)
        s *= 1000 * std::pow(y, 0.2);
    return scene;
}

// Expects one JSON document a line. json::parse throws on anything else, so a malformed line fails
// the calling test rather than being skipped.
std::vector<json> progressLines(const std::string& text) {
    std::vector<json> lines;
    for (const std::string& line : test::linesOf(text))
        lines.push_back(json::parse(line));
    return lines;
}

// Two frames whose light is known from the display values: half of one in shadow, half bright;
// the other mid grey with one highlight.
TEST(LightLevels, AreEachFramesAndTheRunsBrightestAndAverageChannel) {
    // Each frame has 32 pixels: 16 at 0.05 and 16 at 4.0 in the first, one at 16.0 and 31 at 0.18
    // in the second. The frames lie one after the other in scene, as the run reads them from
    // standard input.
    constexpr int width = 8, height = 4;
    std::vector<float> scene;
    for (int frame = 0; frame < 2; ++frame)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float value = frame == 0 ? (x < width / 2 ? 0.05f : 4.0f)
                                               : (x == 3 && y == 1 ? 16.0f : 0.18f);
                // The channels are unequal on purpose of the measure: a level computed from luma
                // or from the mean of the channels would not match the brightest channel wanted
                // below.
                scene.insert(scene.end(), {value, value * 0.9f, value * 0.7f});
            }
    for (const std::string& display : {pqDisplay, hlgDisplay}) {
        SCOPED_TRACE(display);
        const TempDir dir;
        // The values come back as interleaved RGB in the order of scene, which the pixel and frame
        // arithmetic below relies on; hence the size check before any indexing.
        const std::vector<float> shown =
            test::displayValues(dir, config, "ACEScg", display, p3View, scene);
        ASSERT_EQ(shown.size(), scene.size());
        std::vector<double> maxLight(2, 0), averageLight(2, 0);
        for (size_t i = 0; i < shown.size(); i += 3) {
            std::array<double, 3> code{};
            // Values beyond the 0 to 1 signal range are clipped before the curves; a negative one
            // would make the power in pqNits NaN.
            for (size_t c = 0; c < 3; ++c)
                code[c] = std::clamp(static_cast<double>(shown[i + c]), 0.0, 1.0);
            const std::array<double, 3> light =
                display == pqDisplay
                    ? std::array<double, 3>{pqNits(code[0]), pqNits(code[1]), pqNits(code[2])}
                    : hlgNits(code);
            const double brightest = *std::max_element(light.begin(), light.end());
            // i counts floats, so i / 3 is the pixel and dividing by 32 gives the frame: i = 93 is
            // pixel 31 of frame 0, i = 96 the first pixel of frame 1.
            const size_t frame = i / 3 / (width * height);
            maxLight[frame] = std::max(maxLight[frame], brightest);
            // Adding each pixel's 1/32 share leaves the finished mean after the loop, with no
            // division pass to follow.
            averageLight[frame] += brightest / (width * height);
        }

        // Standard output carries the YUV stream, so the progress lines go to descriptor 3;
        // extraPipe below supplies it, and its text is read from run.extra.
        const std::vector<std::string> args{
            "convert",        "--stdin-float", "8x4",       "--frames",     "2",
            "--src",          "ACEScg",        "--display", display,        "--view",
            p3View,           "--out-yuv",     "-",         "--yuv-format", "yuv420p10le",
            "--light-levels", "--progress-fd", "3"};
        test::ProcessOptions options = test::longRun(test::stdinFrames(scene, width * height));
        options.extraPipe = true;
        const test::ProcessResult run = test::runHuecast(args, options);
        test::expectSuccess(run, test::commandText(args));
        const std::vector<json> lines = progressLines(run.extra);
        ASSERT_EQ(lines.size(), 2u) << run.extra;
        // One percent, plus 0.01 cd/m² so that a level near black still has some room: 500 may be
        // off by 5.01, 0 by 0.01.
        const auto near = [](double got, double want) {
            return std::abs(got - want) <= 0.01 * want + 0.01;
        };
        for (size_t frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(near(lines[frame].at("maxLightLevel"), maxLight[frame]))
                << lines[frame] << " want " << maxLight[frame];
            EXPECT_TRUE(near(lines[frame].at("averageLightLevel"), averageLight[frame]))
                << lines[frame] << " want " << averageLight[frame];
        }
        // The run's totals are known once its last frame is measured, so the first line must not
        // carry them.
        EXPECT_FALSE(lines[0].contains("maxCLL"));
        EXPECT_TRUE(near(lines[1].at("maxCLL"), std::max(maxLight[0], maxLight[1]))) << lines[1];
        // maxFALL is the larger of the two frame averages, not an average over the whole run.
        EXPECT_TRUE(near(lines[1].at("maxFALL"), std::max(averageLight[0], averageLight[1])))
            << lines[1];
        // A bright half-frame of a 1000 cd/m² view: far above SDR, within the view's peak.
        EXPECT_GT(lines[1].at("maxCLL").get<double>(), 400.0);
        EXPECT_LE(lines[1].at("maxCLL").get<double>(), 1000.5);
    }
}

// The codes of a 10-bit stream, planes Y, Cb, Cr.
std::vector<int> tenBitCodes(const std::string& bytes) {
    // Two bytes make one code; the planes stay joined, and callers find them by their offsets.
    std::vector<int> codes(bytes.size() / 2);
    // The low byte comes first: 0xAC 0x03 is 172 + 768 = 940. Without the casts to unsigned char,
    // a byte of 0x80 or more could be sign-extended and set the high bits of the code.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<unsigned char>(bytes[2 * i]) |
                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8;
    return codes;
}

// Top-left siting is a 1-2-1 filter in each direction centred on the block's top-left pixel,
// the edge pixel repeated beyond the frame; the model here works in doubles from the display
// values, and luma does not move.
TEST(ChromaSiting, TopLeftIsTheFilterCentredOnTheTopLeftPixel) {
    // Odd sizes leave the last chroma column and row with blocks only partly inside the frame, so
    // the repeated edge is tested on the right and bottom as well as on the left and top.
    constexpr int width = 9, height = 7;
    test::SceneLight light(11, 4.0f);
    std::vector<float> scene(3 * width * height);
    for (float& value : scene)
        value = light();
    const TempDir dir;
    const std::vector<float> shown =
        test::displayValues(dir, config, "ACEScg", pqDisplay, p3View, scene);
    ASSERT_EQ(shown.size(), scene.size());

    // An empty siting leaves the option out, which is how the default is reached. Dither is off so
    // that the codes can be held against a plainly rounded model.
    const auto run = [&](const std::string& siting) {
        std::vector<std::string> args{"convert", "--stdin-float", "9x7",         "--frames",
                                      "1",       "--src",         "ACEScg",      "--display",
                                      pqDisplay, "--view",        p3View,        "--out-yuv",
                                      "-",       "--yuv-format",  "yuv420p10le", "--no-dither"};
        if (!siting.empty())
            args.insert(args.end(), {"--chroma-siting", siting});
        const test::ProcessResult result =
            test::runHuecast(args, test::longRun(test::stdinFrames(scene, width * height)));
        test::expectSuccess(result, test::commandText(args));
        return tenBitCodes(result.out);
    };
    const std::vector<int> centre = run("");
    EXPECT_EQ(run("center"), centre) << "center is the default";
    const std::vector<int> topLeft = run("topleft");
    const size_t lumaSize = width * height;
    // Halves round up so that the odd column and row get chroma too: 9x7 gives 5x4, and the stream
    // holds 63 + 2 * 20 = 103 codes.
    const size_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    ASSERT_EQ(topLeft.size(), lumaSize + 2 * chromaWidth * chromaHeight);
    EXPECT_TRUE(std::equal(centre.begin(), centre.begin() + lumaSize, topLeft.begin()));

    const double kr = 0.2627, kb = 0.0593;
    // Clamping the coordinates is what repeats the edge pixel: x = -1 reads column 0 and x = 9
    // reads column 8.
    const auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return static_cast<double>(shown[3 * static_cast<size_t>(y * width + x) + c]);
    };
    // Used once for each direction, the taps weigh the centre pixel 1/4, its four sides 1/8 and
    // the corners 1/16, which add up to 1, so flat colour passes unchanged.
    const double taps[3] = {0.25, 0.5, 0.25};
    size_t exact = 0, near = 0, total = 0;
    for (size_t i = 0; i < chromaHeight; ++i)
        for (size_t j = 0; j < chromaWidth; ++j) {
            double cb = 0, cr = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Block (j, i) starts at pixel (2j, 2i), the centre of the filter. The last
                    // column, j = 4, reads x = 7, 8 and 9, the last clamped to 8.
                    const int x = 2 * static_cast<int>(j) + dx, y = 2 * static_cast<int>(i) + dy;
                    const double luma =
                        kr * at(x, y, 0) + (1 - kr - kb) * at(x, y, 1) + kb * at(x, y, 2);
                    const double weight = taps[dy + 1] * taps[dx + 1];
                    // The sums hold plain B - Y and R - Y. Scaling is linear, so it can wait until
                    // after the filter, where it is done once for each block.
                    cb += weight * (at(x, y, 2) - luma);
                    cr += weight * (at(x, y, 0) - luma);
                }
            // 64 to 960 is the chroma range of 10-bit narrow-range video.
            const auto code = [](double value) {
                return std::clamp(static_cast<int>(std::lround(value)), 64, 960);
            };
            // Dividing by 1 - kb brings the difference to -1 to 1: pure blue has luma 0.0593, so
            // 0.9407 / 0.9407 = 1 and the code is 512 + 448 = 960. Cr does the same with kr.
            const int wantCb = code(512 + 448 * cb / (1 - kb));
            const int wantCr = code(512 + 448 * cr / (1 - kr));
            const size_t k = i * chromaWidth + j;
            // Cb follows the 63 luma codes and Cr follows Cb's 20, so block k is found at 63 + k
            // and 83 + k.
            for (const auto& [got, want] :
                 {std::pair{topLeft[lumaSize + k], wantCb},
                  std::pair{topLeft[lumaSize + chromaWidth * chromaHeight + k], wantCr}}) {
                exact += got == want;
                near += std::abs(got - want) <= 1;
                ++total;
            }
        }
    EXPECT_EQ(near, total) << "a chroma code more than one off the filter's";
    // Kept in integers: of the 40 codes, 38 must match exactly, and the check above holds the
    // other two to a difference of one.
    EXPECT_GE(exact * 100, total * 95) << "codes off by one: rounding at .5 only";
    // Luma is left out of this comparison because it is equal in both runs; the chroma must
    // differ, or this frame could not tell the two sitings apart.
    EXPECT_NE(std::vector<int>(centre.begin() + lumaSize, centre.end()),
              std::vector<int>(topLeft.begin() + lumaSize, topLeft.end()));
}

// The mastering display the 1000 cd/m² P3 view states, in the precision encoders take.
TEST(MasteringDisplay, OfThe1000NitP3ViewIsP3D65At1000Nits) {
    const test::ProcessResult run = test::runHuecast({"config", "--json"}, test::longRun());
    test::expectSuccess(run, "config --json");
    const json line = json::parse(run.out);
    size_t found = 0;
    // The view is looked for on these displays alone; the same view name under another display is
    // passed over without a check.
    const std::vector<std::string> hdrDisplays{pqDisplay, hlgDisplay, "ST2084-P3-D65 - Display"};
    for (const json& display : line.at("displays"))
        for (const json& view : display.at("views"))
            if (view.at("name") == p3View &&
                std::count(hdrDisplays.begin(), hdrDisplays.end(),
                           display.at("name").get<std::string>()) == 1) {
                SCOPED_TRACE(display.at("name").get<std::string>());
                const json& mastering = view.at("masteringDisplay");
                // The chromaticities are compared exactly, so a value printed with conversion
                // noise, such as 0.6800001, fails.
                EXPECT_EQ(mastering.at("red"), json::array({0.68, 0.32}));
                EXPECT_EQ(mastering.at("green"), json::array({0.265, 0.69}));
                EXPECT_EQ(mastering.at("blue"), json::array({0.15, 0.06}));
                EXPECT_EQ(mastering.at("white"), json::array({0.3127, 0.329}));
                EXPECT_NEAR(mastering.at("maxLuminance").get<double>(), 1000.0, 0.5);
                // The first 57 characters end just after "L(", leaving the luminances out, as
                // maxLuminance is checked with a tolerance above. Coordinates are in steps of
                // 0.00002, in the order green, blue, red, white: 0.265 becomes 13250.
                EXPECT_EQ(mastering.at("x265").get<std::string>().substr(0, 57),
                          "G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(");
                // Counting the matches keeps the test from passing with nothing checked when a
                // view or display is missing or renamed.
                ++found;
            }
    EXPECT_EQ(found, 3u) << "the PQ, HLG and ST 2084 P3 displays each have the view";
}

class Hdr10Recipe : public test::VideoToolsTest {};

// The guide's recipe as written, at a thirtieth of its frame size: the movie carries the
// view's colour tags, chroma siting, mastering display and light levels as side data, and
// decodes to the very codes huecast wrote.
TEST_F(Hdr10Recipe, CarriesEveryTagAndDecodesToHuecastsCodes) {
    // The commands are read from the guide itself, so an edit to that block changes what is run
    // here, and the names used below (build/huecast, shots, levels.jsonl, hdr10.mp4) have to
    // follow it.
    const std::vector<std::string> commands = test::shellBlockCommands(
        fs::path(HUECAST_SOURCE_DIR) / "doc" / "video.md", "## HDR10 delivery");
    ASSERT_FALSE(commands.empty()) << "doc/video.md's \"HDR10 delivery\" block is missing";
    std::string script;
    for (const std::string& command : commands) {
        const std::string scaled = test::withFrameSizesDividedBy(command, 30);
        ASSERT_FALSE(scaled.empty()) << command;
        script += scaled + "\n";
    }
    fs::create_directories(dir / "build");
    // The link lets the script, run inside dir, start the binary under test by the guide's
    // relative path.
    fs::create_symlink(test::huecastBinary(), dir / "build" / "huecast");
    // Values reach up to 8.0 so that the plates have highlights well above diffuse white.
    test::writeNoiseSequence(dir / "shots", {.pattern = "plate.%04d.exr",
                                             .count = 3,
                                             .width = 64,
                                             .height = 36,
                                             .type = OIIO::TypeDesc::HALF,
                                             .high = 8.0f,
                                             .seed = 71,
                                             .interopId = "lin_ap1_scene"});
    // With -e the script stops at the first failing command, and pipefail makes a failure at the
    // head of a pipe count even when the encoder at its end succeeds.
    test::toolOutput({"bash", "-e", "-o", "pipefail", "-c", script}, dir.path().string());

    const std::vector<json> levels =
        progressLines(test::readBytes((dir / "levels.jsonl").string()));
    ASSERT_EQ(levels.size(), 3u);
    // The interval stops the reading after one packet, which is enough because the side data is
    // taken from the first frame.
    const std::string probed =
        test::toolOutput({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_streams",
                          "-show_frames", "-read_intervals", "%+#1", "-of", "json", "hdr10.mp4"},
                         dir.path().string());
    const json movie = json::parse(probed);
    const json& stream = movie.at("streams").at(0);
    EXPECT_EQ(stream.at("codec_name"), "hevc");
    EXPECT_EQ(stream.at("pix_fmt"), "yuv420p10le");
    EXPECT_EQ(stream.at("color_primaries"), "bt2020");
    EXPECT_EQ(stream.at("color_transfer"), "smpte2084");
    EXPECT_EQ(stream.at("color_space"), "bt2020nc");
    EXPECT_EQ(stream.at("color_range"), "tv");
    EXPECT_EQ(stream.at("chroma_location"), "topleft");
    // Keyed by type, since the order of the entries carries no meaning. The two ASSERTs come
    // before the lookups because operator[] would quietly insert a null entry for a missing type.
    std::map<std::string, json> sideData;
    for (const json& data : movie.at("frames").at(0).at("side_data_list"))
        sideData[data.at("side_data_type")] = data;
    ASSERT_TRUE(sideData.contains("Mastering display metadata")) << probed;
    ASSERT_TRUE(sideData.contains("Content light level metadata")) << probed;
    const json& mastering = sideData["Mastering display metadata"];
    // ffprobe prints these as fractions in text: 0.68 is 34000/50000, and 1000 cd/m² is
    // 10000000/10000.
    EXPECT_EQ(mastering.at("red_x"), "34000/50000");
    EXPECT_EQ(mastering.at("green_y"), "34500/50000");
    EXPECT_EQ(mastering.at("white_point_x"), "15635/50000");
    EXPECT_EQ(mastering.at("max_luminance"), "10000000/10000");
    const json& light = sideData["Content light level metadata"];
    // The metadata holds whole cd/m², so the totals on the last progress line are rounded before
    // comparing.
    EXPECT_EQ(light.at("max_content").get<long>(),
              std::lround(levels.back().at("maxCLL").get<double>()));
    EXPECT_EQ(light.at("max_average").get<long>(),
              std::lround(levels.back().at("maxFALL").get<double>()));

    // Nothing here turns dither off, so equal bytes also require that two runs on the same plates
    // dither alike.
    const test::ProcessResult codes =
        test::runHuecast({"convert", "--input", (dir / "shots" / "plate.%04d.exr").string(),
                          "--src", "ACEScg", "--display", pqDisplay, "--view", p3View, "--out-yuv",
                          "-", "--yuv-format", "yuv420p10le", "--chroma-siting", "topleft"},
                         test::longRun());
    test::expectSuccess(codes, "the recipe's convert");
    const std::string decoded = test::toolOutput({"ffmpeg", "-v", "error", "-i", "hdr10.mp4", "-f",
                                                  "rawvideo", "-pix_fmt", "yuv420p10le", "-"},
                                                 dir.path().string());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both raw streams.
    EXPECT_TRUE(decoded == codes.out) << "the lossless movie does not decode to huecast's codes";
}

// Without --src each frame is shown through the view its own source gets from the viewing rules;
// its 10-bit codes and its light levels follow that view, as a run of that frame alone with its
// source named gives them. Before, they followed the display's default view: frame 1 (scene
// linear, shown through HLG or Narrow) was measured as PQ and encoded with BT.2020's matrix.
TEST(MixedSources, EachFramesStreamAndLightFollowItsOwnView) {
    const TempDir dir;
    const std::string sources[] = {"lin", "vid"};
    for (int frame = 1; frame <= 2; ++frame) {
        OIIO::ImageSpec spec = test::rgbSpec(6, 4, OIIO::TypeDesc::FLOAT);
        // This attribute is the only difference in how the two files are tagged, and it is what
        // selects each frame's view.
        spec.attribute("colorInteropID", sources[frame - 1]);
        test::writeImage((dir / ("shot." + std::to_string(frame) + ".exr")).string(), spec,
                         [](int x, int y, int c) {
                             // The remainder runs from 0 to 10, giving values from 0.02 to 3.02,
                             // and the channels of a pixel differ: at the origin they are 0.02,
                             // 2.12 and 0.92. On greys a wrong matrix would leave no trace in the
                             // chroma.
                             return 0.02f + 0.3f * static_cast<float>((x * 3 + y * 5 + c * 7) % 11);
                         });
    }
    const std::string byViews = test::fixturePath("by-source.ocio");
    const auto run = [&](const std::string& display, std::vector<std::string> extra) {
        std::vector<std::string> args{"convert",
                                      "--input",
                                      (dir / "shot.%d.exr").string(),
                                      "--config",
                                      byViews,
                                      "--display",
                                      display,
                                      "--out-yuv",
                                      "-",
                                      "--yuv-format",
                                      "yuv420p10le",
                                      "--progress-fd",
                                      "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        test::ProcessOptions options;
        options.extraPipe = true;
        const test::ProcessResult result = test::runHuecast(args, options);
        test::expectSuccess(result, test::commandText(args));
        return result;
    };
    // The reference for one frame: its source is named outright and the range is cut to that
    // frame. extra is taken by value, so adding to it leaves the caller's list alone.
    const auto alone = [&](const std::string& display, int frame, std::vector<std::string> extra) {
        const std::string number = std::to_string(frame);
        extra.insert(extra.end(),
                     {"--src", sources[frame - 1], "--first", number, "--last", number});
        return run(display, extra);
    };

    // Monitor's views differ in primaries: the matrix shows in every chroma code.
    const test::ProcessResult mixed = run("Monitor", {});
    // The raw stream has no header, so the two single-frame outputs joined in order must equal the
    // mixed run byte for byte.
    EXPECT_EQ(mixed.out, alone("Monitor", 1, {}).out + alone("Monitor", 2, {}).out);
    // Guards the check above: if frame 1 gave the same codes through Wide as through its own view,
    // a run using the wrong view would go unnoticed.
    ASSERT_NE(alone("Monitor", 1, {}).out, alone("Monitor", 1, {"--view", "Wide"}).out);

    // TV's views are PQ and HLG: each frame's light is decoded by its own view's transfer (HLG
    // codes decoded as PQ give other figures).
    const std::vector<std::string> light{"--light-levels"};
    const std::vector<json> lines = progressLines(run("TV", light).extra);
    ASSERT_EQ(lines.size(), 2u);
    // Exact equality is fair here, unlike in LightLevels, because both figures come from huecast
    // itself, working on the same frame.
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<json> own = progressLines(alone("TV", frame, light).extra);
        ASSERT_EQ(own.size(), 1u);
        for (const char* member : {"maxLightLevel", "averageLightLevel"})
            EXPECT_EQ(lines[static_cast<size_t>(frame - 1)].at(member), own[0].at(member))
                << member;
    }
    // std::max compares the two json numbers by value and returns the larger, which the last line
    // must repeat as the run's maximum.
    EXPECT_EQ(lines[1].at("maxCLL"),
              std::max(lines[0].at("maxLightLevel"), lines[1].at("maxLightLevel")));
}

} // namespace
} // namespace huecast
