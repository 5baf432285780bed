// The 10-bit YUV streams (--yuv-format yuv420p10le and p010le) read by programs that share no
// code with huecast: ffmpeg decodes them and encodes and tags real video, ffprobe reads the tags,
// and the colour library's Python bindings (tests/support/display_signal.py) compute the display
// values the streams must carry.
#include "Blackbox.h"
#include "CaseNames.h"
#include "DisplaySignal.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "Text.h"
#include "VideoTools.h"
#include "YuvTolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::commandText;
using test::errorLine;
using test::expectSuccess;
using test::ProcessResult;
using test::Rgb;
using test::runHuecast;
using test::TempDir;
using test::toolOutput;

const std::string studioConfig = "ocio://studio-config-latest";
// Made before its colour spaces named themselves by colour interop ids: its displays' signals
// are measured.
const std::string olderStudioConfig = "ocio://studio-config-v1.0.0_aces-v1.3_ocio-v2.1";

// A display with its default view, and what its stream must be: ffmpeg's tags (primaries,
// transfer, matrix, range), zimg's name of the matrix, and the matrix's luma weights.
struct Display {
    std::string name;
    std::string view;
    std::string tags;
    std::string zimgMatrix;
    test::LumaWeights weights;
    std::string config = studioConfig;
};

const Display displays[] = {
    {"Rec.2100-PQ - Display",
     "ACES 2.0 - HDR 1000 nits (P3 D65)",
     "bt2020 smpte2084 bt2020nc tv",
     "2020_ncl",
     {0.2627, 0.0593}},
    {"Rec.2100-HLG - Display",
     "ACES 2.0 - HDR 1000 nits (P3 D65)",
     "bt2020 arib-std-b67 bt2020nc tv",
     "2020_ncl",
     {0.2627, 0.0593}},
    {"Display P3 - Display",
     "ACES 2.0 - SDR 100 nits (P3 D65)",
     "smpte432 iec61966-2-1 bt709 tv",
     "709",
     {0.2126, 0.0722}},
    {"ST2084-P3-D65 - Display",
     "ACES 2.0 - HDR 1000 nits (P3 D65)",
     "smpte432 smpte2084 bt709 tv",
     "709",
     {0.2126, 0.0722}},
    {"Rec.1886 Rec.709 - Display",
     "ACES 2.0 - SDR 100 nits (Rec.709)",
     "bt709 bt709 bt709 tv",
     "709",
     {0.2126, 0.0722}},
    {"Rec.2100-PQ - Display",
     "ACES 1.1 - HDR Video (1000 nits & Rec.2020 lim)",
     "bt2020 smpte2084 bt2020nc tv",
     "2020_ncl",
     {0.2627, 0.0593},
     olderStudioConfig},
    {"Rec.2100-HLG - Display",
     "ACES 1.1 - HDR Video (1000 nits & Rec.2020 lim)",
     "bt2020 arib-std-b67 bt2020nc tv",
     "2020_ncl",
     {0.2627, 0.0593},
     olderStudioConfig},
};
const Display& pq = displays[0];

struct Size {
    int width;
    int height;
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
    size_t pixels() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    size_t chromaPixels() const {
        return static_cast<size_t>((width + 1) / 2) * static_cast<size_t>((height + 1) / 2);
    }
};

ProcessResult runConvert(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> all{"convert"};
    all.insert(all.end(), args.begin(), args.end());
    return runHuecast(all, test::longRun(input));
}

// ACEScg pixels, packed RGB, whose channels are drawn one by one on a log scale from 2^-8 to 2^4:
// from near black to highlights, from grey to saturated. With blocks, each 2x2 block (clipped
// at odd edges) is one colour.
std::vector<float> sceneFrame(const Size& size, unsigned seed, bool blocks) {
    test::SceneLight light(seed, 4.0f);
    std::vector<float> rgb(3 * size.pixels());
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            float* p = &rgb[3 * static_cast<size_t>(y * size.width + x)];
            if (blocks && (x % 2 != 0 || y % 2 != 0)) {
                const float* first =
                    &rgb[3 * static_cast<size_t>((y & ~1) * size.width + (x & ~1))];
                std::copy(first, first + 3, p);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                p[c] = light();
        }
    }
    return rgb;
}

// PyOpenColorIO's display values for packed ACEScg pixels, packed RGB.
std::vector<float> displayValues(const TempDir& dir, const Display& display,
                                 const std::vector<float>& scene) {
    return test::displayValues(dir, display.config, "ACEScg", display.name, display.view, scene);
}

// The code values of a 10-bit stream, per frame the planes Y, Cb, Cr one after another, read
// from either layout; a word with bits outside its 10 bits, or a code outside the limited
// range, fails the test.
std::vector<int> tenBitCodes(const std::string& bytes, const std::string& format,
                             const Size& size) {
    const size_t lumaSize = size.pixels();
    const size_t chromaSize = size.chromaPixels();
    const size_t frameWords = lumaSize + 2 * chromaSize;
    std::vector<int> codes;
    if (bytes.size() % (2 * frameWords) != 0) {
        ADD_FAILURE() << format << ": " << bytes.size() << " bytes is no whole number of "
                      << size.text() << " frames";
        return codes;
    }
    const auto word = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * at + 1])) << 8;
    };
    const bool high = format == "p010le";
    size_t strayBits = 0, outOfRange = 0;
    codes.resize(bytes.size() / 2);
    for (size_t frame = 0; frame < codes.size() / frameWords; ++frame) {
        const size_t base = frame * frameWords;
        for (size_t i = 0; i < frameWords; ++i) {
            // p010le interleaves Cb and Cr in one plane after the luma plane.
            size_t from = base + i;
            if (high && i >= lumaSize) {
                const size_t k = (i - lumaSize) % chromaSize;
                const size_t plane = (i - lumaSize) / chromaSize;
                from = base + lumaSize + 2 * k + plane;
            }
            const unsigned w = word(from);
            strayBits += high ? (w & 0x3Fu) != 0 : (w >> 10) != 0;
            const int code = static_cast<int>(high ? w >> 6 : w & 0x3FFu);
            outOfRange += code < 64 || code > (i < lumaSize ? 940 : 960);
            codes[base + i] = code;
        }
    }
    EXPECT_EQ(strayBits, 0u) << format << ": words with bits outside the code";
    EXPECT_EQ(outOfRange, 0u) << format << ": codes outside the limited range";
    return codes;
}

// ffmpeg's reading of a 10-bit stream, as planar G, B, R float frames.
std::vector<float> ffmpegDecode(const TempDir& dir, const std::string& stream,
                                const std::string& format, const Size& size,
                                const Display& display) {
    const std::string path = (dir / ("stream." + format)).string();
    test::writeText(path, stream);
    return test::floatsOf(
        toolOutput({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", format, "-s",
                    size.text(), "-i", path, "-filter_complex",
                    test::tenBitDecodeGraph(size.width, size.height, display.zimgMatrix), "-f",
                    "rawvideo", "-pix_fmt", "gbrpf32le", "-"}));
}

Rgb packedPixel(const std::vector<float>& rgb, size_t index) {
    return {rgb[3 * index], rgb[3 * index + 1], rgb[3 * index + 2]};
}

struct DecodeCase {
    Display display;
    Size size;
};

void PrintTo(const DecodeCase& decodeCase, std::ostream* out) {
    *out << decodeCase.display.name << " of " << decodeCase.display.config << " at "
         << decodeCase.size.text();
}

class TenBitDecode : public testing::TestWithParam<DecodeCase> {
protected:
    void SetUp() override {
        if (const std::string missing = test::missingPrograms({"ffmpeg"}); !missing.empty())
            GTEST_SKIP() << missing;
    }
};

// Frame 0 is one colour per 2x2 block: every decoded pixel must be the display value. Frame 1
// differs at every pixel: each pixel's luma, and the mean of each block (clipped at odd edges),
// which a decoder gets from the block's one chroma sample, must be those of the display values.
TEST_P(TenBitDecode, StreamsDecodeToTheDisplayValues) {
    const Display& display = GetParam().display;
    const Size& size = GetParam().size;
    TempDir dir;
    std::vector<float> scene = sceneFrame(size, 7, true);
    const std::vector<float> noisy = sceneFrame(size, 8, false);
    scene.insert(scene.end(), noisy.begin(), noisy.end());
    const std::vector<float> expected = displayValues(dir, display, scene);
    ASSERT_EQ(expected.size(), scene.size());

    const std::string input = test::stdinFrames(scene, size.pixels());
    std::map<std::pair<std::string, bool>, std::string> streams;
    for (const std::string format : {"yuv420p10le", "p010le"}) {
        for (const bool dither : {true, false}) {
            std::vector<std::string> args{
                "--stdin-float", size.text(),  "--frames", "2",           "--src",        "ACEScg",
                "--display",     display.name, "--view",   display.view,  "--yuv-format", format,
                "--out-yuv",     "-",          "--config", display.config};
            if (!dither)
                args.push_back("--no-dither");
            const ProcessResult run = runConvert(args, input);
            expectSuccess(run, commandText(args));
            ASSERT_EQ(run.out.size(), 2 * 2 * (size.pixels() + 2 * size.chromaPixels()))
                << commandText(args);
            streams[{format, dither}] = run.out;
        }
    }

    // Both layouts carry the same codes, and the dither moves a code by one at most.
    std::map<bool, std::vector<int>> codes;
    for (const bool dither : {true, false}) {
        codes[dither] = tenBitCodes(streams[{"yuv420p10le", dither}], "yuv420p10le", size);
        EXPECT_EQ(tenBitCodes(streams[{"p010le", dither}], "p010le", size), codes[dither])
            << "dither " << dither;
    }
    ASSERT_EQ(codes[true].size(), codes[false].size());
    size_t moved = 0, movedFar = 0;
    for (size_t i = 0; i < codes[true].size(); ++i) {
        moved += codes[true][i] != codes[false][i];
        movedFar += std::abs(codes[true][i] - codes[false][i]) > 1;
    }
    EXPECT_GT(moved, 0u) << "the dither changes no code";
    EXPECT_EQ(movedFar, 0u) << "codes moved by more than one by the dither";

    // Rounding is half a code; the slack covers the float arithmetic on both sides.
    struct Reading {
        std::string format;
        bool dither;
        double codes;
    };
    const size_t n = size.pixels();
    for (const Reading& reading :
         {Reading{"yuv420p10le", false, 0.75}, Reading{"p010le", true, 1.75}}) {
        SCOPED_TRACE(reading.format + (reading.dither ? " dithered" : " undithered"));
        const std::vector<float> decoded = ffmpegDecode(
            dir, streams[{reading.format, reading.dither}], reading.format, size, display);
        ASSERT_EQ(decoded.size(), expected.size());
        const Rgb limit = test::decodeTolerance(display.weights, reading.codes);
        const double lumaLimit = reading.codes / 876.0;
        test::Mismatches mismatches;
        // A colour whose luma or chroma falls outside the codes' range has no code: the stream
        // clips it, so only colours a stream can hold show the matrix. The older
        // configuration's ACES 1 views give such colours for saturated scenes; the current
        // one's stay within reach.
        size_t unrepresentable = 0, looked = 0;
        const auto representable = [&](size_t at) {
            const Rgb e = packedPixel(expected, at);
            const double luma = test::lumaOf(display.weights, e);
            const double cb = (e[2] - luma) / (1 - display.weights.kb);
            const double cr = (e[0] - luma) / (1 - display.weights.kr);
            const bool inside = display.config == studioConfig ||
                                (luma >= -0.5 / 876 && luma <= 1 + 0.5 / 876 &&
                                 std::abs(cb) <= 1 + 0.5 / 448 && std::abs(cr) <= 1 + 0.5 / 448);
            unrepresentable += !inside;
            ++looked;
            return inside;
        };
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const auto at = static_cast<size_t>(y * size.width + x);
                if (representable(at))
                    mismatches.check("frame 0 pixel " + std::to_string(x) + "," + std::to_string(y),
                                     packedPixel(expected, at), test::planarPixel(decoded, n, at),
                                     limit);
                if (!representable(n + at))
                    continue;
                const double want = test::lumaOf(display.weights, packedPixel(expected, n + at));
                const double got =
                    test::lumaOf(display.weights, test::planarPixel(decoded, n, n + at));
                mismatches.check(
                    "frame 1 luma of pixel " + std::to_string(x) + "," + std::to_string(y),
                    {want, want, want}, {got, got, got}, {lumaLimit, lumaLimit, lumaLimit});
            }
        for (int by = 0; by < (size.height + 1) / 2; ++by)
            for (int bx = 0; bx < (size.width + 1) / 2; ++bx) {
                Rgb want{}, got{};
                int count = 0;
                bool inside = true;
                for (int y = 2 * by; y < std::min(2 * by + 2, size.height); ++y)
                    for (int x = 2 * bx; x < std::min(2 * bx + 2, size.width); ++x) {
                        const auto at = n + static_cast<size_t>(y * size.width + x);
                        inside = representable(at) && inside;
                        const Rgb e = packedPixel(expected, at);
                        const Rgb d = test::planarPixel(decoded, n, at);
                        for (size_t c = 0; c < 3; ++c) {
                            want[c] += e[c];
                            got[c] += d[c];
                        }
                        ++count;
                    }
                if (!inside)
                    continue;
                for (size_t c = 0; c < 3; ++c) {
                    want[c] /= count;
                    got[c] /= count;
                }
                mismatches.check("frame 1 mean of block " + std::to_string(bx) + "," +
                                     std::to_string(by),
                                 want, got, limit);
            }
        EXPECT_LE(unrepresentable * 10, looked) << "too few colours to show the matrix";
        EXPECT_EQ(mismatches.count(), 0u) << display.name << " at " << size.text() << ":\n"
                                          << mismatches.report();
    }
}

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    for (const Display& display : displays)
        for (const Size& size : {Size{64, 36}, Size{65, 37}})
            cases.push_back({display, size});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Displays, TenBitDecode, testing::ValuesIn(decodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& decodeCase) {
                             return test::commandLineName(
                                 decodeCase.index,
                                 {decodeCase.param.display.name, decodeCase.param.size.text(),
                                  decodeCase.param.display.config == studioConfig ? "" : "older"});
                         });

TEST(TenBitYuv, ConfigReportsEachDisplaysSignal) {
    TempDir dir;
    const std::string line = test::configLineFile(dir);
    for (const Display& display : displays) {
        if (display.config != studioConfig)
            continue;
        EXPECT_EQ(test::reportedTags(line, display.name), display.tags) << display.name;
    }
    // Extended-range video: no stream's tags can describe it.
    EXPECT_EQ(test::reportedTags(line, "Display P3 HDR - Display"), "null");
}

// Frames as an image sequence converted in chunks by separate runs, as a farm does: the dither
// follows the frame number, so the joined chunks are one run's bytes.
TEST(TenBitYuv, ChunkedRunsJoinToTheWholeRun) {
    TempDir dir;
    test::writeNoiseSequence(dir.path(), {.pattern = "plate.%04d.exr",
                                          .first = 1,
                                          .count = 5,
                                          .width = 65,
                                          .height = 37,
                                          .low = 0.0f,
                                          .high = 4.0f,
                                          .seed = 99});
    for (const std::string format : {"yuv420p10le", "p010le"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> base{"--input",      (dir / "plate.%04d.exr").string(),
                                            "--src",        "ACEScg",
                                            "--display",    pq.name,
                                            "--view",       pq.view,
                                            "--yuv-format", format,
                                            "--out-yuv",    "-"};
        const ProcessResult whole = runConvert(base);
        expectSuccess(whole, "whole run");
        ASSERT_EQ(whole.out.size(), 5 * 2 * (65 * 37 + 2 * 33 * 19));
        std::vector<std::string> plainArgs = base;
        plainArgs.push_back("--no-dither");
        const ProcessResult plain = runConvert(plainArgs);
        expectSuccess(plain, "undithered run");
        // Without a visible dither the joined chunks could not tell how it was seeded.
        ASSERT_TRUE(plain.out != whole.out);

        std::string joinedChunks;
        for (const auto& [first, last] : {std::pair{1, 2}, std::pair{3, 5}}) {
            std::vector<std::string> args = base;
            args.insert(args.end(),
                        {"--first", std::to_string(first), "--last", std::to_string(last)});
            const ProcessResult chunk = runConvert(args);
            expectSuccess(chunk, commandText(args));
            joinedChunks += chunk.out;
        }
        EXPECT_TRUE(joinedChunks == whole.out) << "the chunks differ from the whole run";
    }
}

// The default stream stays the 8-bit BT.709 one, whatever the display: naming it changes nothing,
// and a display no 10-bit stream can carry is still accepted.
TEST(TenBitYuv, EightBitStreamIsTheDefault) {
    const Size size{65, 37};
    const std::string input = test::stdinFrames(sceneFrame(size, 5, false), size.pixels());
    for (const std::vector<std::string>& display :
         {std::vector<std::string>{},
          {"--display", pq.name, "--view", pq.view},
          {"--display", "Display P3 HDR - Display", "--view",
           "ACES 2.0 - HDR 1000 nits (P3 D65)"}}) {
        std::vector<std::string> args{"--stdin-float", size.text(), "--frames",  "1",
                                      "--src",         "ACEScg",    "--out-yuv", "-"};
        args.insert(args.end(), display.begin(), display.end());
        const ProcessResult plain = runConvert(args, input);
        expectSuccess(plain, commandText(args));
        EXPECT_EQ(plain.out.size(), size.pixels() + 2 * size.chromaPixels()) << commandText(args);
        args.insert(args.end(), {"--yuv-format", "yuv420p"});
        const ProcessResult named = runConvert(args, input);
        expectSuccess(named, commandText(args));
        EXPECT_TRUE(named.out == plain.out) << commandText(args);
    }
}

class TenBitVideoFiles : public test::VideoToolsTest {};

// A real HEVC encode of a PQ stream, tagged with what `config --json` reports for the display.
// The tags go before -i: they describe the raw input, which is then encoded untouched. (Given
// only after -i, they make ffmpeg convert the pixels to them and drop primaries and transfer.)
// Lossless, so that the decoded stream shows that nothing converted the pixels on the way.
TEST_F(TenBitVideoFiles, HevcEncodeCarriesTheDisplaysSignal) {
    const std::string tags = test::reportedTags(test::configLineFile(dir), pq.name);
    ASSERT_EQ(tags, pq.tags);
    const std::vector<std::string> t = test::words(tags);

    const Size size{64, 36};
    std::vector<float> scene = sceneFrame(size, 11, false);
    const std::vector<float> second = sceneFrame(size, 12, false);
    scene.insert(scene.end(), second.begin(), second.end());
    const ProcessResult run =
        runConvert({"--stdin-float", size.text(), "--frames", "2", "--src", "ACEScg", "--display",
                    pq.name, "--view", pq.view, "--yuv-format", "yuv420p10le", "--out-yuv", "-"},
                   test::stdinFrames(scene, size.pixels()));
    expectSuccess(run, "convert");
    const std::string stream = (dir / "pq.yuv").string();
    test::writeText(stream, run.out);

    const std::string movie = (dir / "pq.mp4").string();
    std::vector<std::string> encode{"ffmpeg",      "-v", "error",     "-f", "rawvideo", "-pix_fmt",
                                    "yuv420p10le", "-s", size.text(), "-r", "24"};
    const std::vector<std::string> tagOptions{"-color_primaries", t[0], "-color_trc",   t[1],
                                              "-colorspace",      t[2], "-color_range", t[3]};
    encode.insert(encode.end(), tagOptions.begin(), tagOptions.end());
    encode.insert(encode.end(), {"-i", stream, "-c:v", "libx265", "-x265-params",
                                 "log-level=error:lossless=1", movie});
    toolOutput(encode);
    const std::map<std::string, std::string> fields = test::probeStream(movie);
    EXPECT_EQ(fields.count("codec_name") ? fields.at("codec_name") : "", "hevc");
    EXPECT_EQ(fields.count("pix_fmt") ? fields.at("pix_fmt") : "", "yuv420p10le");
    EXPECT_EQ(test::colorTags(fields), test::colorTagsOf(tags));
    EXPECT_TRUE(toolOutput({"ffmpeg", "-v", "error", "-i", movie, "-f", "rawvideo", "-pix_fmt",
                            "yuv420p10le", "-"}) == run.out)
        << "the decoded movie differs from huecast's stream";
}

// A display whose view no video stream can carry is refused for 10 bits before any output, as
// is the option with an OpenEXR output.
const char* const sceneViewConfig = R"yaml(ocio_profile_version: 2.5
roles:
  default: lin
  scene_linear: lin
file_rules:
  - !<Rule> {name: Default, colorspace: lin}
displays:
  Screen:
    - !<View> {name: Video, view_transform: plain, display_colorspace: video}
    - !<View> {name: Scene, colorspace: lin}
view_transforms:
  - !<ViewTransform> {name: plain, from_scene_reference: !<MatrixTransform> {}}
display_colorspaces:
  - !<ColorSpace> {name: video, encoding: sdr-video, interop_id: srgb_rec709_display}
colorspaces:
  - !<ColorSpace> {name: lin, encoding: scene-linear}
)yaml";

TEST(TenBitYuv, DisplaysWithoutAVideoSignalAreRefused) {
    TempDir dir;
    const std::string config = (dir / "scene-view.ocio").string();
    test::writeText(config, sceneViewConfig);
    const Size size{6, 4};
    const std::string input = test::stdinFrames(sceneFrame(size, 3, false), size.pixels());
    const std::vector<std::string> base{"--stdin-float", size.text(), "--frames", "1"};
    const std::string refused =
        errorLine("bad_arguments", "Select a display with a video signal for 10-bit YUV.");
    const std::string notYuv = errorLine("bad_arguments", "Use --yuv-format only with --out-yuv.");
    struct Case {
        std::vector<std::string> args;
        std::string line; // empty: the run succeeds
    };
    const Case cases[] = {
        {{"--src", "ACEScg", "--display", "Display P3 HDR - Display", "--view",
          "ACES 2.0 - HDR 1000 nits (P3 D65)", "--yuv-format", "yuv420p10le", "--out-yuv", "-"},
         refused},
        {{"--src", "ACEScg", "--display", "Display P3 HDR - Display", "--view",
          "ACES 2.0 - HDR 1000 nits (P3 D65)", "--yuv-format", "p010le", "--out-yuv", "-"},
         refused},
        {{"--src", "ACEScg", "--display", "Rec.1886 Rec.709 - Display", "--view", "Raw",
          "--yuv-format", "p010le", "--out-yuv", "-"},
         refused},
        {{"--config", config, "--src", "lin", "--display", "Screen", "--view", "Scene",
          "--yuv-format", "yuv420p10le", "--out-yuv", "-"},
         refused},
        // Measured, its primaries (P3 with an ACES white) are no standard's: no tag could state
        // the matrix a stream of it was encoded with.
        {{"--config", olderStudioConfig, "--src", "ACEScg", "--display", "P3-DCI - Display",
          "--yuv-format", "yuv420p10le", "--out-yuv", "-"},
         refused},
        // The same configuration's video view: the refusal above is the scene view's.
        {{"--config", config, "--src", "lin", "--display", "Screen", "--view", "Video",
          "--yuv-format", "yuv420p10le", "--out-yuv", "-"},
         ""},
        {{"--src", "ACEScg", "--display", pq.name, "--view", pq.view, "--yuv-format", "yuv420p10le",
          "--out-float", (dir / "exr").string()},
         notYuv},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = runConvert(args, input);
        SCOPED_TRACE(commandText(args));
        if (c.line.empty()) {
            expectSuccess(run, commandText(args));
            EXPECT_EQ(run.out.size(), 2 * (size.pixels() + 2 * size.chromaPixels()));
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "exr"));
}

} // namespace
} // namespace huecast
