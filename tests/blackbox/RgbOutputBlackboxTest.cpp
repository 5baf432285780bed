// convert --out-rgb - and --to-colorspace as seen from outside, each output read by another
// program: numpy and the image library's Python bindings for the float formats against the
// frames --out-float writes (tests/support/rgb_frames.py), ffmpeg for the code formats, the
// colour library's Python bindings for the conversion; and every refusal as its one line.
#include "Blackbox.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::errorLine;
using test::expectSuccess;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::runProgram;
using test::TempDir;

// The script's first argument picks its mode, "floats", "codes" or "convert", and its exit status
// is the verdict. The path starts from the source directory, so it does not depend on where the
// tests are started.
const std::string checker = std::string(HUECAST_SOURCE_DIR) + "/tests/support/rgb_frames.py";
constexpr int width = 37; // odd, so no row falls on a convenient boundary
constexpr int height = 23;

// Takes words by value, so the caller's list stays as it was and calls can be nested to build a
// command in order: the new words go after the old ones.
std::vector<std::string> with(std::vector<std::string> words,
                              const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Values past both ends of 0..1, as scene light and a wide-gamut conversion give them, and an
// alpha across the whole of 0..1; frame 2 differs from frame 1 everywhere.
float plateValue(int frame, int x, int y, int c) {
    // The remainder runs from 0 to 16, so alpha moves in steps of 1/16, which half floats hold
    // exactly. In frame 1, pixel (0, 0) gives 1/16, (1, 3) gives 17 % 17 = 0 and (2, 0) gives
    // 15/16.
    if (c == 3)
        return static_cast<float>((x * 7 + y * 3 + frame) % 17) / 16.0f;
    // Counts pixels in row order, from 0 at the first to 850/851 at the last.
    const float ramp = static_cast<float>(x + width * y) / (width * height);
    // Red at the first pixel of frame 1 is -0.25, because the ramp and the sine are both 0 there;
    // at the last pixel it is about 3.19. The frame number scales the sine term, and that is what
    // sets the colours of the two frames apart.
    return -0.25f + 3.5f * ramp * ramp + 0.11f * static_cast<float>(c) +
           0.05f * static_cast<float>(frame) * std::sin(static_cast<float>(x + 2 * y + c));
}

// Two RGBA half-float frames (plate.1.exr, plate.2.exr) and two RGB ones (opaque.N.exr).
class RgbOutput : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests share these files and must pick
    // other names for what they write. A further plate.N.exr would lengthen the sequence that
    // plate.%d.exr names and break the progress count of two frames.
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        for (int frame = 1; frame <= 2; ++frame) {
            const auto value = [frame](int x, int y, int c) { return plateValue(frame, x, y, c); };
            const std::string n = std::to_string(frame);
            test::writeImage(
                path("plate." + n + ".exr"),
                test::rgbSpec(width, height, OIIO::TypeDesc::HALF, {"R", "G", "B", "A"}), value);
            test::writeImage(path("opaque." + n + ".exr"), test::rgbSpec(width, height), value);
        }
    }
    // Destroys the directory object while the test program is still running, not during static
    // destruction.
    static void TearDownTestSuite() { dir.reset(); }
    // Dereferences dir, so it may be called only between SetUpTestSuite and TearDownTestSuite. The
    // name may also be a pattern or lie in a subdirectory, since it is only joined to the path.
    static std::string path(const std::string& name) { return (*dir / name).string(); }

    // convert of the sequence named by pattern with the words given.
    static std::vector<std::string> job(const std::string& pattern,
                                        const std::vector<std::string>& words) {
        return with({"convert", "--input", path(pattern), "--src", "ACEScg"}, words);
    }

    // The stream of --out-rgb - (progress lines checked on the way) in a file, and the frames of
    // --out-float for the same job in a directory of that name.
    static std::string rawAndReference(const std::string& name, const std::string& pattern,
                                       const std::vector<std::string>& format,
                                       const std::vector<std::string>& colour) {
        // Standard output carries the pixels, so progress goes to descriptor 3, which the extra
        // pipe captures apart from them.
        ProcessOptions progress;
        progress.extraPipe = true;
        const ProcessResult raw = runHuecast(
            job(pattern, with(with({"--out-rgb", "-", "--progress-fd", "3"}, format), colour)),
            progress);
        expectSuccess(raw, name);
        EXPECT_EQ(raw.extra, test::progressLines(2, 2)) << name;
        // The reference run gets the colour words but not the format words: --rgb-format is
        // refused without --out-rgb. Both runs therefore make the same conversion and differ only
        // in how the result is written.
        expectSuccess(runHuecast(job(pattern, with({"--out-float", path(name)}, colour))), name);
        const std::string file = path(name + ".raw");
        test::writeText(file, raw.out);
        return file;
    }

    // The files keep the frame numbers of the input sequence, 1 and 2. A single file given without
    // a pattern comes out as frame.0.exr instead.
    static std::vector<std::string> references(const std::string& name) {
        return {path(name + "/frame.1.exr"), path(name + "/frame.2.exr")};
    }

    // Static because SetUpTestSuite fills it before a fixture object exists, and each test gets a
    // fixture object of its own.
    static std::unique_ptr<TempDir> dir;
};

std::unique_ptr<TempDir> RgbOutput::dir;

// The checker's standard error becomes the failure message. The expectation does not stop the
// test, so the remaining cases of a loop still run.
void expectVerdict(const std::vector<std::string>& argv, const std::string& what) {
    const ProcessResult verdict = runProgram(argv, test::longRun());
    EXPECT_EQ(verdict.status, 0) << what << ": " << verdict.err;
}

// Each case runs the same job twice, once as a raw stream and once as float files, and has the
// checker compare the two. The cases cover half and full floats, interleaved and planar layouts,
// and both a larger (50x31) and a smaller (20x11) size than the 37x23 plate.
TEST_F(RgbOutput, FloatFormatsCarryTheValuesOfTheFloatFilesBitForBit) {
    const std::vector<std::string> toAp0{"--to-colorspace", "ACES2065-1"};
    const struct {
        const char* format;
        const char* pattern;
        std::vector<std::string> colour;
        // True where the checker is to be given the plate for its alpha. It is false for the
        // opaque input, which has no alpha channel, and for rgbf32le, which has no room for the
        // alpha the plate does have.
        bool ownAlpha;
    } cases[] = {
        {"rgbaf16le", "plate.%d.exr", toAp0, true},
        {"rgbaf16le", "opaque.%d.exr", {}, false},
        {"rgbf32le", "plate.%d.exr", toAp0, false},
        {"rgbaf32le", "plate.%d.exr", {}, true},
        {"rgbaf16le", "plate.%d.exr", with(toAp0, {"--size", "50x31"}), true},
        {"gbrpf32le", "opaque.%d.exr", with(toAp0, {"--size", "20x11"}), false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The index keeps the outputs of the cases apart; the format alone would not, as rgbaf16le
        // occurs three times.
        const std::string name = "floats" + std::to_string(index++);
        SCOPED_TRACE(std::string(c.format) + " of " + c.pattern);
        const std::string raw =
            rawAndReference(name, c.pattern, {"--rgb-format", c.format}, c.colour);
        // The plate is passed as a pattern for the checker to expand, and "-" stands for no alpha
        // source. The two reference frames come last.
        expectVerdict(with({"python3", checker, "floats", c.format, raw,
                            c.ownAlpha ? path("plate.%d.exr") : "-"},
                           references(name)),
                      c.format);
    }
}

TEST_F(RgbOutput, CodeFormatsAsFfmpegReadsThem) {
    if (const std::string missing = test::missingPrograms({"ffmpeg"}); !missing.empty())
        GTEST_SKIP() << missing;
    const struct {
        const char* format;
        // Kept as text because it is handed to the checker as an argument.
        const char* bits;
        bool dither;
    } cases[] = {
        {"rgb48le", "16", false}, {"rgba64le", "16", false}, {"rgb24", "8", false},
        {"rgba", "8", false},     {"rgb24", "8", true},      {"rgba", "8", true},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string name = "codes" + std::to_string(index++);
        SCOPED_TRACE(std::string(c.format) + (c.dither ? ", dithered" : ""));
        // Dither is on unless switched off, so the dithered cases add no word and the others add
        // --no-dither.
        const std::vector<std::string> dither =
            c.dither ? std::vector<std::string>{} : std::vector<std::string>{"--no-dither"};
        const std::string raw =
            rawAndReference(name, "plate.%d.exr", with({"--rgb-format", c.format}, dither), {});
        // ffmpeg's reading of the stream, repacked to one layout with alpha of the same depth.
        const std::string read = path(name + ".read");
        // A raw stream has no header, so ffmpeg must be told the pixel format and size. Repacking
        // leaves the checker one layout for each depth: an rgb24 frame of 37 * 23 * 3 = 2553 bytes
        // becomes an rgba frame of 3404.
        test::toolOutput({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", c.format, "-s",
                          std::to_string(width) + "x" + std::to_string(height), "-i", raw, "-f",
                          "rawvideo", "-pix_fmt", std::string(c.bits) == "8" ? "rgba" : "rgba64le",
                          "-y", read});
        // Holds for rgba and rgba64le but not for rgb24 and rgb48le, whose alpha is added by
        // ffmpeg and has no counterpart in the plate.
        const bool alpha = std::string(c.format).starts_with("rgba");
        // The dither flag tells the checker which kind of stream it is judging, since dithered
        // codes need not be the plain rounding of the reference values.
        expectVerdict(with({"python3", checker, "codes", c.bits, c.dither ? "1" : "0", read,
                            alpha ? path("plate.%d.exr") : "-"},
                           references(name)),
                      c.format);
    }
}

TEST_F(RgbOutput, ToColorspaceIsTheColourLibrarysOwnConversion) {
    // Slope, offset and power differ between the channels, so a swapped channel or a skipped step
    // would change the result.
    test::writeText(path("grade.cc"),
                    "<ColorCorrection id=\"g\"><SOPNode><Slope>0.5 0.8 1.25</Slope>"
                    "<Offset>0.05 0 -0.02</Offset><Power>1 1.1 0.9</Power></SOPNode>"
                    "</ColorCorrection>");
    const struct {
        const char* source;
        const char* target;
        // A file name in the test directory, or "-" for no look; the checker takes the same "-".
        const char* look;
    } cases[] = {
        {"ACEScg", "ACES2065-1", "-"},
        {"ACEScct", "Linear Rec.709 (sRGB)", "-"},
        {"ACEScg", "sRGB Encoded Rec.709 (sRGB)", "-"},
        {"ACEScg", "ACEScct", "grade.cc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.target + " after " + c.look);
        std::vector<std::string> args{"convert",
                                      "--input",
                                      path("plate.1.exr"),
                                      "--src",
                                      c.source,
                                      "--to-colorspace",
                                      c.target,
                                      "--rgb-format",
                                      "rgbf32le",
                                      "--out-rgb",
                                      "-"};
        if (std::string(c.look) != "-")
            args = with(args, {"--look-file", path(c.look)});
        const ProcessResult run = runHuecast(args, test::longRun());
        expectSuccess(run);
        const std::string raw = path("converted.raw");
        test::writeText(raw, run.out);
        // Here the checker gets the source plate, not --out-float frames, so the expected values
        // do not come from huecast. That needs the same config on both sides: this is the one
        // huecast names in its tagged frames.
        expectVerdict({"python3", checker, "convert", "ocio://studio-config-latest", c.source,
                       c.target, std::string(c.look) == "-" ? "-" : path(c.look), raw,
                       path("plate.1.exr")},
                      c.target);
    }
}

// A frame converted to a colour space names it, and no display it was not shown on.
TEST_F(RgbOutput, TaggedFramesNameTheColourSpace) {
    expectSuccess(runHuecast(job("plate.1.exr", {"--to-colorspace", "ACES2065-1", "--out-float",
                                                 path("tagged"), "--tag-exr"})));
    // The input is a single file without a frame number in a pattern, so its output is frame 0.
    const auto header = OIIO::ImageInput::open(path("tagged/frame.0.exr"));
    ASSERT_TRUE(header);
    // A reference into the open image, so header must outlive it.
    const OIIO::ImageSpec& spec = header->spec();
    EXPECT_EQ(spec.get_string_attribute("huecast:colorSpace"), "ACES2065-1");
    EXPECT_EQ(spec.get_string_attribute("huecast:config"), "ocio://studio-config-latest");
    for (const char* absent : {"huecast:display", "huecast:view", "chromaticities"})
        EXPECT_EQ(spec.find_attribute(absent), nullptr) << absent;
}

// The layout of --stdin-float, converted to the space it is in, comes back byte for byte.
TEST(RgbOutputStdin, PlanarFramesRoundTrip) {
    // The two frames follow each other with no separator; the size and --frames 2 on the command
    // line are what divide the stream.
    const std::string frames =
        test::sceneFrame(width, height, 1) + test::sceneFrame(width, height, 2);
    const ProcessResult run = runHuecast({"convert", "--stdin-float",
                                          std::to_string(width) + "x" + std::to_string(height),
                                          "--frames", "2", "--src", "ACEScg", "--to-colorspace",
                                          "ACEScg", "--out-rgb", "-", "--rgb-format", "gbrpf32le"},
                                         test::longRun(frames));
    expectSuccess(run);
    // Compared as a bool so that a failure prints the two sizes and not the binary frames.
    EXPECT_TRUE(run.out == frames) << run.out.size() << " bytes, " << frames.size() << " sent";
}

TEST_F(RgbOutput, RefusalsAreOneLine) {
    const std::string plate = path("plate.1.exr");
    // The cases share one error code and differ only in the message.
    const auto line = [](const char* message) { return errorLine("bad_arguments", message); };
    const struct {
        std::vector<std::string> words;
        std::string line;
    } cases[] = {
        {{"--out-rgb", "-", "--rgb-format", "rgb565le"},
         line("Select rgbaf16le, rgbf32le, rgbaf32le, gbrpf32le, rgb48le, rgba64le, rgb24 or "
              "rgba.")},
        {{"--out-yuv", "-", "--rgb-format", "rgba"}, line("Use --rgb-format only with --out-rgb.")},
        {{"--out-rgb", "-", "--out-yuv", "-"}, line("Select one output mode.")},
        {{"--out-rgb", "-", "--out-float", path("never")}, line("Select one output mode.")},
        {{"--out-rgb", "stdout"}, line("Unknown option or output mode.")},
        {{"--out-rgb", "-", "--progress-fd", "1"},
         line("Use separate descriptors for progress and RGB.")},
        {{"--out-rgb", "-", "--tag-exr"}, line("Use --tag-exr only with --out-float.")},
        {{"--out-yuv", "-", "--to-colorspace", "ACEScg"},
         line("Use --to-colorspace only with --out-rgb or --out-float.")},
        {{"--out-rgb", "-", "--to-colorspace", "ACEScg", "--view", "Raw"},
         line("Use --to-colorspace in place of --display, --view and --look.")},
        {{"--out-float", path("never"), "--display", "sRGB - Display", "--to-colorspace", "ACEScg"},
         line("Use --to-colorspace in place of --display, --view and --look.")},
        {{"--out-rgb", "-", "--look", "ACES 1.3 Reference Gamut Compression", "--to-colorspace",
          "ACEScg"},
         line("Use --to-colorspace in place of --display, --view and --look.")},
        {{"--out-rgb", "-", "--to-colorspace", "ACEScg", "--precision", "preview"},
         line("Use --precision preview only with a display and view.")},
        {{"--out-rgb", "-", "--to-colorspace", "No Such Space"},
         line("Select a color space of the config for --to-colorspace.")},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> args = job("plate.1.exr", c.words);
        SCOPED_TRACE(test::commandText(args));
        const ProcessResult run = runHuecast(args);
        // Status 2 marks a refused command line; input errors, as in the mixed sizes test below,
        // end with 3.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    // Two of the refused commands name this directory as their output, so it must not be created
    // before the words have been checked.
    EXPECT_FALSE(std::filesystem::exists(path("never")));
    // The detail names the word at fault.
    EXPECT_EQ(runHuecast(job("plate.1.exr",
                             {"--out-rgb", "-", "--to-colorspace", "Nope", "--error-detail"}))
                  .err,
              "{\"code\":\"bad_arguments\",\"message\":\"Select a color space of the config for "
              "--to-colorspace.\",\"detail\":{\"option\":\"--to-colorspace\",\"value\":\"Nope\"}}"
              "\n");
}

// Rows are dithered in bands, as many as the CPUs allow, each starting where the draws from the
// top would stand: the bytes never depend on the number of CPUs.
TEST_F(RgbOutput, DitherIsTheSameOnAnyNumberOfCpus) {
    // Wrapping y repeats the plate's 23 rows 40 times and keeps the ramp in its usual range;
    // without it the ramp would climb to about 40 and most of the image would lie far above 1. The
    // 920 rows give the run enough work to divide.
    const auto value = [](int x, int y, int c) { return plateValue(1, x, y % height, c); };
    test::writeImage(path("tall.exr"), test::rgbSpec(width, 40 * height), value);
    const std::vector<std::string> args =
        job("tall.exr", {"--out-rgb", "-", "--rgb-format", "rgb24"});
    ProcessOptions one = test::longRun();
    one.cpus = 1;
    ProcessOptions three = test::longRun();
    three.cpus = 3;
    const ProcessResult alone = runHuecast(args, one);
    expectSuccess(alone, "one CPU");
    const ProcessResult shared = runHuecast(args, three);
    expectSuccess(shared, "three CPUs");
    // 37 * 920 * 3 = 102120 bytes. Checked on its own because two outputs cut short in the same
    // way would still be equal.
    EXPECT_EQ(alone.out.size(), static_cast<size_t>(width) * 40 * height * 3);
    EXPECT_TRUE(alone.out == shared.out) << "the dither differs with the number of CPUs";
}

// A raw stream has no header: a frame of another size ends the run after the frames before it.
TEST_F(RgbOutput, MixedSizesEndTheRunAfterTheFirstSize) {
    test::writeImage(path("mixed.1.exr"), test::rgbSpec(8, 4));
    test::writeImage(path("mixed.2.exr"), test::rgbSpec(4, 4));
    const ProcessResult run = runHuecast(job("mixed.%d.exr", {"--out-rgb", "-"}));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, errorLine("input_error", "Select a common output size for the sequence."));
    // Four half floats make 8 bytes a pixel, so the 8x4 frame is 256 bytes: the first frame is
    // written whole and nothing of the second follows.
    EXPECT_EQ(run.out.size(), 8u * 4u * 8u); // one frame of rgbaf16le
}

} // namespace
} // namespace huecast
