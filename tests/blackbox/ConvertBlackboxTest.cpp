// The convert command run as a child: pixels against OpenColorIO, YUV against the encoder,
// looks against the library's Python bindings (tests/support/config_reader.py), progress lines,
// failures mid-run and a real video tool on both ends of the pipes.
#include "convert/YuvPlanes.h"

#include "Blackbox.h"
#include "ConfigReader.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"

#include <OpenColorIO/OpenColorIO.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

using test::errorLine;
using test::expectSuccess;
using test::namesIn;
using test::noise;
using test::Pixels;
using test::ProcessOptions;
using test::ProcessResult;
using test::progressLines;
using test::runHuecast;
using test::TempDir;
using test::toolOutput;

// Several runs below pass neither --display nor --view and are still compared with this pair, so
// those expectations hold only while convert falls back to the same display and view for their
// sources.
const char* const display = "Rec.1886 Rec.709 - Display";
const char* const view = "ACES 2.0 - SDR 100 nits (Rec.709)";
// One line covers an unknown display, view, space or look as well as a missing look file; the
// tests pair it with exit status 4.
const std::string ocioLine =
    errorLine("ocio_error", "Check the config, source, look, display, and view.");
const std::string outputLine = errorLine("output_error", "Cannot write the output.");

// The configuration is loaded on the first call and kept in a function-local static, so later
// calls share it. The library's logging is switched off before the load, because the setting
// applies to the whole test process and has to be in force when the file is parsed.
const OCIO::ConstConfigRcPtr& studioConfig() {
    static const OCIO::ConstConfigRcPtr config = [] {
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
        return OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    }();
    return config;
}

// The image description wraps the vector's own memory, so the processor changes the pixels in
// place. The vector must already hold width * height * 3 interleaved floats.
void applyProcessor(const OCIO::ConstProcessorRcPtr& processor, Pixels& pixels) {
    OCIO::PackedImageDesc desc(pixels.rgb.data(), pixels.width, pixels.height, 3);
    processor->getDefaultCPUProcessor()->apply(desc);
}

// The expected picture, computed in this process by the library straight from source space to
// display and view. The frame is taken by value, so a caller can reuse its original for the next
// comparison.
Pixels displayed(Pixels pixels, const std::string& source) {
    applyProcessor(
        studioConfig()->getProcessor(source.c_str(), display, view, OCIO::TRANSFORM_DIR_FORWARD),
        pixels);
    return pixels;
}

// Goes from one colour space to another with no view involved. Either name may also be a role,
// which is how the resize test reaches "scene_linear".
Pixels converted(Pixels pixels, const std::string& from, const std::string& to) {
    applyProcessor(studioConfig()->getProcessor(from.c_str(), to.c_str()), pixels);
    return pixels;
}

// No filter is named in the resize call, so the library picks one itself and the expected values
// depend on that default. The target's spec alone decides the output size.
Pixels resized(const Pixels& pixels, int width, int height) {
    const OIIO::ImageSpec spec(pixels.width, pixels.height, 3, OIIO::TypeDesc::FLOAT);
    // The buffer wraps the caller's pixels instead of copying them and its constructor wants a
    // mutable pointer; the cast is acceptable because the buffer is only read as the resize
    // source.
    const OIIO::ImageBuf source(spec, const_cast<float*>(pixels.rgb.data()));
    OIIO::ImageBuf target(OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT),
                          OIIO::InitializePixels::Yes);
    EXPECT_TRUE(OIIO::ImageBufAlgo::resize(target, source)) << target.geterror();
    Pixels out{width, height, std::vector<float>(static_cast<size_t>(width * height * 3))};
    EXPECT_TRUE(target.get_pixels(OIIO::ROI::All(), OIIO::TypeDesc::FLOAT, out.rgb.data()));
    return out;
}

// Uses EXPECT and an explicit return, since gtest's ASSERT macros cannot be used in a function
// that returns a value. When the file does not open, the caller gets a Pixels without data and
// goes on to its own comparison.
Pixels readExr(const fs::path& path) {
    Pixels pixels;
    auto in = OIIO::ImageInput::open(path.string());
    EXPECT_TRUE(in) << path;
    if (!in)
        return pixels;
    // The stored format is checked before reading because read_image converts to float whatever
    // the file holds; without this a half-float output would pass unnoticed.
    EXPECT_EQ(in->spec().format, OIIO::TypeDesc::FLOAT);
    EXPECT_EQ(in->spec().nchannels, 3);
    pixels.width = in->spec().width;
    pixels.height = in->spec().height;
    pixels.rgb.resize(static_cast<size_t>(pixels.width * pixels.height * 3));
    // The arguments are subimage 0, mip level 0 and channels 0 up to but not including 3.
    EXPECT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.rgb.data()));
    return pixels;
}

// The allowed error is tolerance * (1 + |expected|), absolute near zero and relative for large
// values: with the default 2e-6, an expected 0 allows 2e-6 and an expected 3 allows 8e-6. A failed
// ASSERT leaves this helper but not the calling test, which carries on.
void expectNear(const Pixels& actual, const Pixels& expected, float tolerance = 2e-6f) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (size_t i = 0; i < expected.rgb.size(); ++i)
        ASSERT_NEAR(actual.rgb[i], expected.rgb[i], tolerance * (1.0f + std::fabs(expected.rgb[i])))
            << "float " << i;
}

// Used to show that two pictures really differ, so that a match with one of them means something.
// Both must have the same dimensions, as the index runs over a and is applied to b.
float largestDifference(const Pixels& a, const Pixels& b) {
    float largest = 0.0f;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        largest = std::max(largest, std::fabs(a.rgb[i] - b.rgb[i]));
    return largest;
}

// Runs the project's own encoder in this process, with the frame number as the dither seed or no
// seed at all when dither is false. The tests compare its bytes exactly, so they feed it pixels
// read back from an EXR run: values from the library that are merely close could round to another
// byte.
std::string yuvOf(const Pixels& pixels, int32_t frameNumber, bool dither = true) {
    const std::vector<uint8_t> bytes =
        encodeEightBitPlanes({pixels.rgb.data(), pixels.width, pixels.height},
                             dither ? std::optional(frameNumber) : std::nullopt);
    return {bytes.begin(), bytes.end()};
}

// A full luma plane plus two chroma planes halved in both directions and rounded up. For 5x3 that
// is 15 + 2 * 3 * 2 = 27 bytes, for 4x2 it is 8 + 2 * 2 * 1 = 12.
size_t yuvSize(int width, int height) {
    return static_cast<size_t>(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
}

// Standard error must equal the line exactly, so a stray library message fails the test too.
// Signal 0 tells a deliberate exit from a crash.
void expectFailure(const ProcessResult& result, const std::string& line, int status) {
    EXPECT_EQ(result.err, line);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.signal, 0);
}

// Works on a copy, so one base list can serve several runs. The additions go at the end, which
// lets a base finish with an option whose value comes from the caller.
std::vector<std::string> withArgs(std::vector<std::string> args,
                                  const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Three frames plate.0001.exr .. plate.0003.exr with distinct contents.
class ConvertSequence : public testing::Test {
protected:
    // Runs before each test of the fixture. frames[0] holds the contents of plate.0001.exr, so
    // file number n is found at index n - 1. The range reaches below zero and above one, so
    // clamping the source values would show up.
    void SetUp() override {
        frames = test::writeNoiseSequence(dir.path(), {.pattern = "plate.%04d.exr",
                                                       .count = 3,
                                                       .width = 5,
                                                       .height = 3,
                                                       .low = -0.05f,
                                                       .high = 2.0f});
    }
    // Handed over unexpanded: finding the numbered files is convert's job.
    std::string pattern() const { return (dir / "plate.%04d.exr").string(); }
    // The fixture does not create this directory, so runs writing EXR files start without it.
    std::string out() const { return (dir / "out").string(); }

    TempDir dir;
    std::vector<Pixels> frames;
};

// The EXR run is held against the library within a tolerance, and its pixels then become the basis
// for the exact YUV comparison. Together they show that both outputs carry the same colour result.
TEST_F(ConvertSequence, ExrMatchesOpenColorIOAndYuvMatchesTheEncoder) {
    const std::vector<std::string> base{"convert", "--input", pattern(), "--src", "ACEScg"};
    ProcessOptions progress;
    // Gives the child an additional pipe, which it sees as descriptor 3; what it writes there
    // comes back in the result's extra field.
    progress.extraPipe = true;

    const ProcessResult exr =
        runHuecast(withArgs(base, {"--out-float", out(), "--progress-fd", "3"}), progress);
    expectSuccess(exr);
    EXPECT_EQ(exr.out, "");
    // The first number counts the frames finished and the second the frames in the run, so a run
    // stopped after one of three is expected to give progressLines(1, 3).
    EXPECT_EQ(exr.extra, progressLines(3, 3));
    // Output numbers carry no zero padding even though the inputs do: plate.0001.exr becomes
    // frame.1.exr.
    EXPECT_EQ(namesIn(out()),
              (std::vector<std::string>{"frame.1.exr", "frame.2.exr", "frame.3.exr"}));
    std::vector<Pixels> written;
    for (int n = 1; n <= 3; ++n) {
        written.push_back(readExr(dir / "out" / ("frame." + std::to_string(n) + ".exr")));
        expectNear(written.back(), displayed(frames[static_cast<size_t>(n - 1)], "ACEScg"));
    }

    // The dither is seeded by each file's frame number.
    const ProcessResult yuv =
        runHuecast(withArgs(base, {"--out-yuv", "-", "--progress-fd", "3"}), progress);
    expectSuccess(yuv);
    EXPECT_EQ(yuv.out.size(), 3 * yuvSize(5, 3));
    EXPECT_EQ(yuv.out, yuvOf(written[0], 1) + yuvOf(written[1], 2) + yuvOf(written[2], 3));
    EXPECT_EQ(yuv.extra, progressLines(3, 3));

    // The additional pipe is open here as well, but --progress-fd is not given. The empty result
    // below shows that progress is written only on request.
    const ProcessResult plain =
        runHuecast(withArgs(base, {"--out-yuv", "-", "--no-dither"}), progress);
    expectSuccess(plain);
    EXPECT_EQ(plain.extra, "");
    EXPECT_EQ(plain.out, yuvOf(written[0], 1, false) + yuvOf(written[1], 2, false) +
                             yuvOf(written[2], 3, false));
}

TEST(ConvertBlackbox, SourceSpaceComesFromSrcOrEachFramesHint) {
    TempDir dir;
    // The middle hint differs from its neighbours, so applying the first frame's hint to the whole
    // sequence would fail at frame 2, and switching once without switching back would fail at
    // frame 3. The spaces below are the library's names for the same three hints.
    const char* const hints[] = {"lin_ap1_scene", "lin_rec709_scene", "lin_ap1_scene"};
    const char* const spaces[] = {"ACEScg", "Linear Rec.709 (sRGB)", "ACEScg"};
    std::vector<Pixels> frames;
    for (int n = 0; n < 3; ++n) {
        frames.push_back(noise(4, 2, static_cast<unsigned>(20 + n)));
        test::writePixels(dir / ("shot." + std::to_string(n + 1) + ".exr"), frames.back(),
                          OIIO::TypeDesc::FLOAT, hints[n]);
    }
    const std::string pattern = (dir / "shot.%d.exr").string();

    const ProcessResult hinted =
        runHuecast({"convert", "--input", pattern, "--out-float", (dir / "hinted").string()});
    expectSuccess(hinted);
    for (size_t n = 0; n < 3; ++n)
        expectNear(readExr(dir / "hinted" / ("frame." + std::to_string(n + 1) + ".exr")),
                   displayed(frames[n], spaces[n]));

    // The same hinted files again, now with --src naming a space that none of the hints stands
    // for: the option must win over the hint in every frame.
    const ProcessResult given = runHuecast({"convert", "--input", pattern, "--src", "ACES2065-1",
                                            "--out-float", (dir / "given").string()});
    expectSuccess(given);
    for (size_t n = 0; n < 3; ++n)
        expectNear(readExr(dir / "given" / ("frame." + std::to_string(n + 1) + ".exr")),
                   displayed(frames[n], "ACES2065-1"));

    // A single file is frame 0; without a hint and without --src nothing is written.
    test::writePixels(dir / "bare.exr", frames[0]);
    const ProcessResult single =
        runHuecast({"convert", "--input", (dir / "bare.exr").string(), "--src", "ACEScg",
                    "--out-float", (dir / "single").string()});
    expectSuccess(single);
    EXPECT_EQ(namesIn(dir / "single"), std::vector<std::string>{"frame.0.exr"});

    const std::string unknown = errorLine("unknown_source", "Select the source color space.");
    ProcessOptions progress;
    progress.extraPipe = true;
    // The file has neither a hint nor a --src to name its space. The run has to stop with status 5
    // before it sends any stream bytes or progress lines.
    const ProcessResult bare = runHuecast(
        {"convert", "--input", (dir / "bare.exr").string(), "--out-yuv", "-", "--progress-fd", "3"},
        progress);
    expectFailure(bare, unknown, 5);
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.extra, "");

    // Standard input without --src fails before a byte is needed.
    const ProcessResult stdinRun =
        runHuecast({"convert", "--stdin-float", "4x2", "--frames", "1", "--out-yuv", "-"});
    expectFailure(stdinRun, unknown, 5);
    EXPECT_EQ(stdinRun.out, "");
}

TEST(ConvertBlackbox, ResizeWorksInLinearLight) {
    TempDir dir;
    const Pixels frame = noise(6, 4, 31);
    test::writePixels(dir / "in.exr", frame);
    // A non-linear source is needed here: resizing its encoded values directly gives visibly
    // different pixels from resizing in linear light.
    const std::string encoded = "sRGB Encoded Rec.709 (sRGB)";
    const std::string linear = "Linear Rec.709 (sRGB)";
    const auto run = [&](const std::string& source, const std::string& outDir,
                         std::vector<std::string> size) {
        // One view for both sources: the viewing rules give the encoded one another by default.
        std::vector<std::string> args{"convert",
                                      "--input",
                                      (dir / "in.exr").string(),
                                      "--src",
                                      source,
                                      "--out-float",
                                      (dir / outDir).string(),
                                      "--view",
                                      "ACES 2.0 - SDR 100 nits (Rec.709)"};
        args.insert(args.end(), size.begin(), size.end());
        expectSuccess(runHuecast(args));
        return readExr(dir / outDir / "frame.0.exr");
    };

    // The 6x4 frame is doubled, halved, and then stretched in height alone, so enlarging,
    // shrinking and an unchanged axis are all covered.
    for (const auto [w, h] : {std::pair{12, 8}, std::pair{3, 2}, std::pair{6, 9}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The full chain, read from the inside out: encoded values to scene_linear, resize, back
        // to the source encoding, then the display and view.
        const Pixels expected =
            displayed(converted(resized(converted(frame, encoded, "scene_linear"), w, h),
                                "scene_linear", encoded),
                      encoded);
        // The shortcut that convert must not take, a resize of the encoded values. The assertion
        // after it makes sure the shortcut lies well outside the 1e-5 tolerance, as otherwise the
        // comparison could not tell the two apart.
        const Pixels naive = displayed(resized(frame, w, h), encoded);
        ASSERT_GT(largestDifference(expected, naive), 1e-3f); // the chain is visible
        expectNear(run(encoded, "enc" + size, {"--size", size}), expected, 1e-5f);

        // A linear source needs no detour in the expectation. A resize is a weighted sum per
        // channel and the step between linear spaces is a matrix, so their order does not matter
        // beyond rounding.
        expectNear(run(linear, "lin" + size, {"--size", size}),
                   displayed(resized(frame, w, h), linear), 1e-5f);
    }

    // At the requested size already: not even the round trip through scene_linear happens.
    const Pixels roundTrip =
        converted(converted(frame, encoded, "scene_linear"), "scene_linear", encoded);
    // Guards the next check: the round trip has to change at least one bit of this frame, or
    // identical output would not prove that it was skipped. The 4 is the size of a float in bytes.
    ASSERT_NE(std::memcmp(roundTrip.rgb.data(), frame.rgb.data(), frame.rgb.size() * 4), 0);
    const Pixels unsized = run(encoded, "unsized", {});
    // 6x4 is the frame's own size, so asking for it must give the same bits as not asking for a
    // size.
    const Pixels same = run(encoded, "same", {"--size", "6x4"});
    EXPECT_EQ(std::memcmp(same.rgb.data(), unsized.rgb.data(), unsized.rgb.size() * 4), 0);
    expectNear(unsized, displayed(frame, encoded));
}

// A NaN or an infinity in a frame that is resized is repaired from its finite neighbours first,
// so it changes only the output pixels whose footprint holds it, and by no more than a finite
// sample would: before, it blackened every output pixel the filter reached.
TEST(ConvertBlackbox, NonFiniteSamplesDoNotSpreadInAResize) {
    // Both axes shrink by 6, from 192x108 to 32x18. The bad pixel at (97, 50) therefore falls in
    // output pixel (16, 8), as 97 / 6 and 50 / 6 round down.
    constexpr int width = 192, height = 108, badX = 97, badY = 50;
    constexpr int outWidth = 32, scale = width / outWidth;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<float> bad; // R, G, B of the bad pixel; a finite value keeps the clean one
    } cases[] = {{"NaN", {nan, nan, nan}},
                 {"Infinity", {0.5f, inf, 0.5f}},
                 {"MinusInfinity", {-inf, 0.5f, 0.5f}}};
    // Each call writes to a temporary directory of its own and reads the frame back before that
    // directory goes out of scope. The sizes are spelled out in the arguments and must be kept in
    // step with the constants above.
    const auto convert = [](const Pixels& frame) {
        const TempDir out;
        test::ProcessOptions options;
        options.input = test::stdinFrames(frame);
        expectSuccess(runHuecast({"convert", "--stdin-float", "192x108", "--frames", "1", "--src",
                                  "ACEScg", "--size", "32x18", "--out-float", out.path().string()},
                                 options));
        return readExr(out / "frame.0.exr");
    };
    // Only non-finite entries are copied, so the "Infinity" case damages green and leaves red and
    // blue as they were. The bad pixel's first float is at (50 * 192 + 97) * 3 = 29091.
    const auto spoiled = [](Pixels frame, const std::vector<float>& bad) {
        for (size_t c = 0; c < 3; ++c)
            if (!std::isfinite(bad[c]))
                frame.rgb[(static_cast<size_t>(badY) * width + badX) * 3 + c] = bad[c];
        return frame;
    };

    // Flat grey: the neighbours' mean is the sample itself, so nothing at all changes.
    Pixels flat{width, height, std::vector<float>(static_cast<size_t>(width * height * 3), 0.5f)};
    const Pixels flatClean = convert(flat);
    // Noise: only output pixels within the filter's reach of the bad one may change, a little.
    const Pixels noisy = noise(width, height, 5, 0.1f, 0.9f);
    const Pixels noisyClean = convert(noisy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels flatOut = convert(spoiled(flat, c.bad));
        // Compared bit for bit: with a grey of 0.5 all around, the repaired sample is exactly the
        // one that was there before.
        EXPECT_EQ(std::memcmp(flatOut.rgb.data(), flatClean.rgb.data(), flatClean.rgb.size() * 4),
                  0);
        const Pixels noisyOut = convert(spoiled(noisy, c.bad));
        ASSERT_EQ(noisyOut.rgb.size(), noisyClean.rgb.size());
        for (size_t i = 0; i < noisyOut.rgb.size(); ++i) {
            // Turns a float's index back into its output pixel: index 1000 belongs to pixel 333,
            // which is x = 333 % 32 = 13 and y = 333 / 32 = 10.
            const int x = static_cast<int>(i / 3) % outWidth,
                      y = static_cast<int>(i / 3) / outWidth;
            // Three pixels each way around (16, 8), so x from 13 to 19 and y from 5 to 11. Outside
            // this block the tolerance below is zero, which demands equal values.
            const bool reached = std::abs(x - badX / scale) <= 3 && std::abs(y - badY / scale) <= 3;
            ASSERT_TRUE(std::isfinite(noisyOut.rgb[i])) << "pixel " << x << "," << y;
            EXPECT_NEAR(noisyOut.rgb[i], noisyClean.rgb[i], reached ? 0.02f : 0.0f)
                << "pixel " << x << "," << y;
        }
    }
}

TEST(ConvertBlackbox, FramesOfDifferentSizes) {
    TempDir dir;
    // Two frames of one size and then a wider one, so the mismatch appears only after output has
    // begun.
    const Pixels sizes[] = {noise(4, 2, 41), noise(4, 2, 42), noise(6, 2, 43)};
    for (int n = 0; n < 3; ++n)
        test::writePixels(dir / ("f." + std::to_string(n + 1) + ".exr"), sizes[n]);
    const std::vector<std::string> base{"convert", "--input", (dir / "f.%d.exr").string(), "--src",
                                        "ACEScg"};
    ProcessOptions progress;
    progress.extraPipe = true;

    // A raw YUV stream has nowhere to announce a new frame size, so the run must stop at frame 3.
    // The first two frames, 2 * 12 = 24 bytes, have been delivered by then and are reported as
    // progress.
    const ProcessResult yuv =
        runHuecast(withArgs(base, {"--out-yuv", "-", "--progress-fd", "3"}), progress);
    expectFailure(yuv, errorLine("input_error", "Select a common output size for the sequence."),
                  3);
    EXPECT_EQ(yuv.out.size(), 2 * yuvSize(4, 2));
    EXPECT_EQ(yuv.extra, progressLines(2, 3));

    const ProcessResult common =
        runHuecast(withArgs(base, {"--out-yuv", "-", "--size", "4x2"}), progress);
    expectSuccess(common);
    EXPECT_EQ(common.out.size(), 3 * yuvSize(4, 2));
    // The first two frames are 4x2 already, so --size 4x2 must leave their bytes just as they were
    // in the run that stopped.
    EXPECT_EQ(common.out.substr(0, 2 * yuvSize(4, 2)), yuv.out);

    // Each EXR file records its own dimensions, so mixed sizes are fine for this output and no
    // --size is needed.
    const ProcessResult exr =
        runHuecast(withArgs(base, {"--out-float", (dir / "out").string()}), progress);
    expectSuccess(exr);
    EXPECT_EQ(readExr(dir / "out/frame.3.exr").width, 6);
    EXPECT_EQ(readExr(dir / "out/frame.1.exr").width, 4);
}

TEST(ConvertBlackbox, StandardInputFrames) {
    TempDir dir;
    const Pixels frames[] = {noise(3, 2, 51, -0.5f, 3.0f), noise(3, 2, 52)};
    const std::string stream = test::stdinFrames(frames[0]) + test::stdinFrames(frames[1]);
    const std::vector<std::string> base{"convert", "--stdin-float", "3x2",   "--frames",
                                        "2",       "--src",         "ACEScg"};
    ProcessOptions options;
    // The frame count, not the end of the input, decides when the run is over; surplus bytes must
    // neither fail it nor alter the output.
    options.input = stream + "trailing bytes are never read";

    const ProcessResult exr =
        runHuecast(withArgs(base, {"--out-float", (dir / "out").string()}), options);
    expectSuccess(exr);
    EXPECT_EQ(namesIn(dir / "out"), (std::vector<std::string>{"frame.0.exr", "frame.1.exr"}));
    const Pixels first = readExr(dir / "out/frame.0.exr");
    const Pixels second = readExr(dir / "out/frame.1.exr");
    expectNear(first, displayed(frames[0], "ACEScg"));
    expectNear(second, displayed(frames[1], "ACEScg"));

    // Frames from standard input are numbered from 0, so the dither seeds are 0 and 1, matching
    // the file names of the EXR run.
    const ProcessResult yuv = runHuecast(withArgs(base, {"--out-yuv", "-"}), options);
    expectSuccess(yuv);
    EXPECT_EQ(yuv.out, yuvOf(first, 0) + yuvOf(second, 1));
}

TEST(ConvertBlackbox, StandardInputEndingEarly) {
    const Pixels frame = noise(3, 2, 61);
    const std::string one = test::stdinFrames(frame);
    const size_t plane = one.size() / 3;
    const std::string incomplete = errorLine("input_error", "The float frame is incomplete.");
    // A 3x2 frame is 72 bytes in three planes of 24. The second frame is cut after 0, 12, 24 and
    // 52 bytes: at the frame boundary, inside the first plane, between two planes and one float
    // into the last. Even the clean boundary is an error, because --frames asks for three.
    for (const size_t extra : {size_t{0}, plane / 2, plane, 2 * plane + 4}) {
        SCOPED_TRACE(extra);
        TempDir dir;
        ProcessOptions options;
        options.input = one + one.substr(0, extra);
        options.extraPipe = true;
        const std::vector<std::string> base{"convert", "--stdin-float", "3x2",    "--frames",
                                            "3",       "--src",         "ACEScg", "--progress-fd",
                                            "3"};

        const ProcessResult exr =
            runHuecast(withArgs(base, {"--out-float", (dir / "out").string()}), options);
        expectFailure(exr, incomplete, 3);
        // The complete first frame is kept, and the partial second one must leave no file behind.
        EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"frame.0.exr"});
        EXPECT_EQ(exr.extra, progressLines(1, 3));

        const ProcessResult yuv = runHuecast(withArgs(base, {"--out-yuv", "-"}), options);
        expectFailure(yuv, incomplete, 3);
        EXPECT_EQ(yuv.out.size(), yuvSize(3, 2));
        EXPECT_EQ(yuv.extra, progressLines(1, 3));
    }
}

// Progress may go to the parent's own standard output or error.
TEST_F(ConvertSequence, ProgressOnStandardOutputOrError) {
    // The list ends with --progress-fd on purpose: each run appends the descriptor number as its
    // value.
    const std::vector<std::string> base{"convert", "--input",     pattern(), "--src",
                                        "ACEScg",  "--out-float", out(),     "--progress-fd"};
    const ProcessResult onOut = runHuecast(withArgs(base, {"1"}));
    expectSuccess(onOut);
    EXPECT_EQ(onOut.out, progressLines(3, 3));
    const ProcessResult onErr = runHuecast(withArgs(base, {"2"}));
    // Status and streams are checked one by one here, because standard error now carries the
    // progress text and is not expected to be empty.
    EXPECT_EQ(onErr.status, 0);
    EXPECT_EQ(onErr.err, progressLines(3, 3));
    EXPECT_EQ(onErr.out, "");
}

TEST_F(ConvertSequence, LostReadersEndTheRunWithOutputError) {
    const std::vector<std::string> base{"convert", "--input", pattern(), "--src", "ACEScg"};
    test::expectOutputErrorWhenStdoutIsLost(withArgs(base, {"--out-yuv", "-"}));

    // The progress line comes after the frame's file, so frame 1 is written before the stop.
    ProcessOptions goneProgress;
    // The pipe exists but its reading end is closed, so the first progress line is what fails.
    goneProgress.extraPipe = true;
    goneProgress.extraReaderGone = true;
    expectFailure(
        runHuecast(withArgs(base, {"--out-float", out(), "--progress-fd", "3"}), goneProgress),
        outputLine, 3);
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"frame.1.exr"});
}

TEST_F(ConvertSequence, ColourErrorsComeBeforeAnyOutput) {
    test::writeText(
        (dir / "grades.ccc").string(),
        "<ColorCorrectionCollection><ColorCorrection id=\"a\"><SOPNode><Slope>1 1 1</Slope>"
        "<Offset>0 0 0</Offset><Power>1 1 1</Power></SOPNode></ColorCorrection>"
        "</ColorCorrectionCollection>");
    // The last case names a collection that exists and parses but holds only the id "a", so the
    // failed lookup of "zz" is tested apart from a missing file.
    const std::vector<std::vector<std::string>> cases{
        {"--src", "ACEScg", "--display", "No Such Display"},
        {"--src", "ACEScg", "--view", "No Such View"},
        {"--src", "No Such Space"},
        {"--src", "ACEScg", "--look-file", (dir / "missing.cc").string()},
        {"--src", "ACEScg", "--look-file", (dir / "grades.ccc").string(), "--cccid", "zz"},
    };
    ProcessOptions progress;
    progress.extraPipe = true;
    for (const std::vector<std::string>& colour : cases) {
        SCOPED_TRACE(colour[colour.size() - 1]);
        const std::vector<std::string> base =
            withArgs({"convert", "--input", pattern(), "--progress-fd", "3"}, colour);
        const ProcessResult yuv = runHuecast(withArgs(base, {"--out-yuv", "-"}), progress);
        expectFailure(yuv, ocioLine, 4);
        EXPECT_EQ(yuv.out, "");
        // An empty progress pipe shows that the error came before any frame was counted as done.
        EXPECT_EQ(yuv.extra, "");
        const ProcessResult exr = runHuecast(withArgs(base, {"--out-float", out()}), progress);
        expectFailure(exr, ocioLine, 4);
        EXPECT_EQ(namesIn(out()), std::vector<std::string>{});
    }

    // The processor is built before the frame is read: no wait for, or complaint about, pixels.
    const ProcessResult stdinRun =
        runHuecast({"convert", "--stdin-float", "2x2", "--frames", "1", "--src", "ACEScg", "--view",
                    "No Such View", "--out-yuv", "-"});
    expectFailure(stdinRun, ocioLine, 4);
    EXPECT_EQ(stdinRun.out, "");
}

TEST_F(ConvertSequence, RelativeLookFileActsBeforeTheView) {
    test::writeText((dir / "grade.cc").string(),
                    "<ColorCorrection id=\"g\"><SOPNode><Slope>0.5 0.8 1.25</Slope>"
                    "<Offset>0.05 0 -0.02</Offset><Power>1 1 1</Power></SOPNode>"
                    "</ColorCorrection>");
    // The input pattern, the look file and the output directory are all given as relative paths,
    // so each must be resolved against the child's working directory.
    ProcessOptions inside;
    inside.workingDirectory = dir.path().string();
    expectSuccess(runHuecast({"convert", "--input", "plate.%04d.exr", "--src", "ACEScg",
                              "--look-file", "grade.cc", "--out-float", "out"},
                             inside));
    // Index 1 is plate.0002.exr, the source of frame.2.exr. With a power of 1 the grade comes down
    // to slope and offset per channel: a sample of 0.4 becomes 0.25 in red, 0.32 in green and 0.48
    // in blue. It is applied to the source values, before the view.
    Pixels graded = frames[1];
    const float slope[] = {0.5f, 0.8f, 1.25f}, offset[] = {0.05f, 0.0f, -0.02f};
    for (size_t i = 0; i < graded.rgb.size(); ++i)
        graded.rgb[i] = graded.rgb[i] * slope[i % 3] + offset[i % 3];
    expectNear(readExr(dir / "out/frame.2.exr"), displayed(graded, "ACEScg"), 1e-5f);
}

TEST_F(ConvertSequence, CorruptFrameStopsTheRunAfterEarlierOutputs) {
    const fs::path second = dir / "plate.0002.exr";
    const std::string bytes = test::readBytes(second.string());
    // Cutting only the last 40 bytes leaves the start of the file intact, so the image still opens
    // and the failure comes while its pixels are read.
    test::writeText(second.string(), bytes.substr(0, bytes.size() - 40));
    ProcessOptions progress;
    progress.extraPipe = true;
    const ProcessResult result = runHuecast({"convert", "--input", pattern(), "--src", "ACEScg",
                                             "--out-float", out(), "--progress-fd", "3"},
                                            progress);
    expectFailure(result, errorLine("input_error", "Cannot read the image pixels."), 3);
    // Frame 3 is intact but must not be written: the run stops at the first bad frame instead of
    // skipping it.
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"frame.1.exr"});
    EXPECT_EQ(result.extra, progressLines(1, 3));
}

TEST(ConvertBlackbox, FrameDisappearingMidRunStopsTheRun) {
    TempDir dir;
    for (const char* name : {"plate.1.exr", "plate.2.exr", "plate.3.exr"})
        test::writeImage((dir / name).string(), test::rgbSpec(256, 256));
    ProcessOptions options;
    options.extraPipe = true;
    // Frame 1's YUV is larger than the pipe, so the run waits inside frame 1 while frame 2 goes.
    options.whenStdoutFull = [&] { fs::remove(dir / "plate.2.exr"); };
    // A 256x256 frame takes 65536 + 2 * 16384 = 98304 bytes, more than the 65536 a Linux pipe
    // holds by default. The total of three in the progress lines shows that frame 2 was counted
    // before it vanished, so its absence is found on opening it.
    const ProcessResult result =
        runHuecast({"convert", "--input", (dir / "plate.%d.exr").string(), "--src", "ACEScg",
                    "--out-yuv", "-", "--progress-fd", "3"},
                   options);
    expectFailure(result, errorLine("input_error", "Cannot open the image."), 3);
    EXPECT_EQ(result.out.size(), yuvSize(256, 256));
    EXPECT_EQ(result.extra, progressLines(1, 3));
}

// A configuration of our own: plates are stored at half the scene's light, and the only view
// shows four times the scene's light.
const char* const plateConfig = R"(ocio_profile_version: 2
roles:
  default: raw
  scene_linear: scene
file_rules:
  - !<Rule> {name: plates, pattern: "*plate*", extension: "*", colorspace: halved}
  - !<Rule> {name: Default, colorspace: default}
displays:
  Screen:
    - !<View> {name: Bright, colorspace: bright}
colorspaces:
  - !<ColorSpace> {name: raw}
  - !<ColorSpace> {name: scene}
  - !<ColorSpace>
    name: halved
    to_scene_reference: !<MatrixTransform> {matrix: [0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: bright
    from_scene_reference: !<MatrixTransform> {matrix: [4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1]}
)";

TEST(ConvertBlackbox, OwnConfigurationWithFileRules) {
    TempDir dir;
    test::writeText((dir / "plates.ocio").string(), plateConfig);
    const Pixels pixels = noise(4, 3, 7);
    test::writePixels(dir / "plate.exr", pixels);
    test::writePixels(dir / "other.exr", pixels);
    auto args = [&](const std::string& input, const std::string& out) {
        return std::vector<std::string>{"convert",
                                        "--input",
                                        (dir / input).string(),
                                        "--config",
                                        (dir / "plates.ocio").string(),
                                        "--display",
                                        "Screen",
                                        "--view",
                                        "Bright",
                                        "--out-float",
                                        (dir / out).string()};
    };
    // The plate's space halves the values on the way to the scene and the view multiplies by 4, so
    // the result is twice the stored value: 0.3 becomes 0.15 and then 0.6.
    Pixels doubled = pixels;
    for (float& v : doubled.rgb)
        v *= 2.0f;

    // The file rule names the plate's space: half the light, shown four times as bright.
    expectSuccess(runHuecast(args("plate.exr", "a")));
    expectNear(readExr(dir / "a" / "frame.0.exr"), doubled);

    // Only the default rule matches the other file, so its source must be given.
    expectFailure(runHuecast(args("other.exr", "b")),
                  errorLine("unknown_source", "Select the source color space."), 5);
    EXPECT_FALSE(fs::exists(dir / "b" / "frame.0.exr"));
    // The same pixels under the name that no plate rule matches: naming the space by hand must
    // give the picture that the rule gave.
    std::vector<std::string> withSource = args("other.exr", "c");
    withSource.insert(withSource.end(), {"--src", "halved"});
    expectSuccess(runHuecast(withSource));
    expectNear(readExr(dir / "c" / "frame.0.exr"), doubled);
}

// The PNG decoder prints its own complaint about a cut-off file; only our line may be seen.
TEST(ConvertBlackbox, LibraryMessagesNeverReachTheParent) {
    TempDir dir;
    const std::string png = (dir / "cut.png").string();
    // A varied pattern keeps the compressed pixel data from shrinking to almost nothing, so
    // cutting the file in half removes real image data while its header survives.
    test::writeImage(png, test::rgbSpec(64, 32, OIIO::TypeDesc::UINT8), [](int x, int y, int c) {
        return static_cast<float>((x * 7 + y * 13 + c * 29) % 256) / 255.0f;
    });
    const std::string bytes = test::readBytes(png);
    test::writeText(png, bytes.substr(0, bytes.size() / 2));
    const ProcessResult result =
        runHuecast({"convert", "--input", png, "--src", "ACEScg", "--out-yuv", "-"});
    expectFailure(result, errorLine("input_error", "Cannot read the image pixels."), 3);
    EXPECT_EQ(result.out, "");
}

TEST(ConvertBlackbox, OutputBesideTheInputMustNotReplaceIt) {
    TempDir dir;
    fs::create_directory(dir / "shot");
    const Pixels frame = noise(2, 2, 71);
    // Two families of names side by side, frame.N.exr and frame.000N.exr, six files in all.
    for (int n = 1; n <= 3; ++n) {
        test::writePixels(dir / "shot" / ("frame." + std::to_string(n) + ".exr"), frame);
        test::writePixels(dir / "shot" / ("frame.000" + std::to_string(n) + ".exr"), frame);
    }
    const std::string before = test::readBytes((dir / "shot/frame.1.exr").string());
    const std::string shot = (dir / "shot").string();

    // The pattern frame.%d.exr reads the very names that the output would take, so the run is
    // refused as a bad argument before it touches a file. The checks below look for unchanged
    // bytes and an unchanged number of files.
    const ProcessResult same =
        runHuecast({"convert", "--input", (dir / "shot/frame.%d.exr").string(), "--src", "ACEScg",
                    "--out-float", shot});
    expectFailure(
        same, errorLine("bad_arguments", "Select an output directory separate from the input."), 2);
    EXPECT_EQ(test::readBytes((dir / "shot/frame.1.exr").string()), before);
    EXPECT_EQ(namesIn(shot).size(), 6u);

    // Zero-filled names are other files: the outputs frame.N.exr land beside them.
    fs::remove(dir / "shot/frame.1.exr");
    fs::remove(dir / "shot/frame.2.exr");
    fs::remove(dir / "shot/frame.3.exr");
    const ProcessResult beside =
        runHuecast({"convert", "--input", (dir / "shot/frame.%04d.exr").string(), "--src", "ACEScg",
                    "--out-float", shot});
    expectSuccess(beside);
    // Three zero-filled inputs plus three new outputs make six again. The plain names were removed
    // first, so any found now come from this run.
    EXPECT_EQ(namesIn(shot).size(), 6u);
    expectNear(readExr(dir / "shot/frame.2.exr"), displayed(frame, "ACEScg"));
}

// tests/support/fixtures/looks.ocio: two looks in different process spaces, so that their order
// and their spaces both show in the pixels.
TEST(ConvertBlackbox, AppliesLooksInTheSourceSpaceBeforeTheView) {
    TempDir dir;
    const std::string config = test::fixturePath("looks.ocio");
    // The range stays clear of zero and one, so the looks work on ordinary positive values.
    const Pixels frame = test::noise(5, 3, 7, 0.05f, 0.9f);
    const std::string input = test::stdinFrames(frame);
    // The Python reader gets the same bytes from this file as convert gets on standard input, so
    // both start from identical samples.
    test::writeText((dir / "frame.gbrpf32").string(), input);

    // No look, each look alone, and both in either order: every one must give other pixels.
    const std::vector<std::string> looks{"", "grade", "bright", "grade,bright", "bright,grade"};
    std::vector<Pixels> outputs;
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE("looks \"" + looks[i] + "\"");
        const std::string out = (dir / ("out" + std::to_string(i))).string();
        std::vector<std::string> args{"convert",   "--stdin-float", "5x3",     "--frames",
                                      "1",         "--config",      config,    "--src",
                                      "plate_log", "--display",     "Monitor", "--view",
                                      "Gamma",     "--out-float",   out};
        // No look means leaving the option out, while the reader below is still given the empty
        // text.
        if (!looks[i].empty())
            args.insert(args.end(), {"--look", looks[i]});
        ProcessOptions options;
        options.input = input;
        const ProcessResult r = runHuecast(args, options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        outputs.push_back(readExr(out + "/frame.0.exr"));

        const std::string expected = (dir / ("expected" + std::to_string(i))).string();
        // The reader applies the same looks, source, display and view through the library's Python
        // bindings and writes the expected floats to a file, in the interleaved order of the EXR
        // pixels.
        const ProcessResult reader =
            test::runConfigReader({"look-pixels", config, "plate_log", "Monitor", "Gamma", looks[i],
                                   "5", "3", (dir / "frame.gbrpf32").string(), expected});
        ASSERT_EQ(reader.status, 0) << reader.out << reader.err;
        const std::vector<float> want = test::floatsOf(test::readBytes(expected));
        ASSERT_EQ(outputs.back().rgb.size(), want.size());
        for (size_t v = 0; v < want.size(); ++v)
            EXPECT_NEAR(outputs.back().rgb[v], want[v], 1e-5f) << "float " << v;
    }
    // Each of the ten pairs must differ by more than 1e-3, a hundred times the tolerance used
    // above. An ignored look or a swapped order therefore cannot pass as a match.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            EXPECT_GT(largestDifference(outputs[i], outputs[j]), 1e-3f)
                << "\"" << looks[i] << "\" and \"" << looks[j] << "\"";

    ProcessOptions options;
    options.input = input;
    // The second list begins with a look that exists: one unknown name must refuse the whole list,
    // not apply the part that was found.
    for (const std::string unknown : {"nope", "grade,nope"}) {
        SCOPED_TRACE(unknown);
        const ProcessResult r =
            runHuecast({"convert", "--stdin-float", "5x3", "--frames", "1", "--config", config,
                        "--src", "plate_log", "--display", "Monitor", "--view", "Gamma", "--look",
                        unknown, "--out-float", (dir / "unknown").string()},
                       options);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, ocioLine);
        EXPECT_TRUE(test::namesIn(dir / "unknown").empty());
    }
}

// The video tool's frame checksum: Adler-32 started from 0 rather than 1.
unsigned long long frameChecksum(const std::string& bytes) {
    // a is the running sum of the bytes and b the running sum of a, both modulo 65521. Bytes 1 and
    // 2 give a = 3 and b = 1 + 3 = 4, so the result is 4 * 65536 + 3 = 262147.
    unsigned long long a = 0, b = 0;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte above 127 would otherwise be negative and
        // wrap to a huge unsigned value.
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

TEST(ConvertBlackbox, VideoToolFeedsAndReadsTheStreams) {
    if (const std::string missing = test::missingPrograms({"ffmpeg"}); !missing.empty())
        GTEST_SKIP() << missing;
    TempDir dir;
    ProcessOptions options;
    // Planar 32-bit float in green, blue, red order is the layout that --stdin-float reads, so the
    // tool's output is passed on unchanged.
    options.input =
        toolOutput({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x36:rate=25",
                    "-frames:v", "3", "-f", "rawvideo", "-pix_fmt", "gbrpf32le", "-"});
    // Three frames of 64 * 36 pixels, three channels and four bytes each make 82944 bytes. A wrong
    // length would mean a problem in the tool's output, not in convert, so the test stops here.
    ASSERT_EQ(options.input.size(), 3u * 64 * 36 * 3 * 4);

    const std::vector<std::string> base{"convert", "--stdin-float",        "64x36", "--frames", "3",
                                        "--src",   "Linear Rec.709 (sRGB)"};
    const ProcessResult yuv = runHuecast(withArgs(base, {"--out-yuv", "-"}), options);
    expectSuccess(yuv);
    ASSERT_EQ(yuv.out.size(), 3 * yuvSize(64, 36));

    // The same input once more as EXR, to obtain the exact floats from which the YUV bytes are
    // computed again. The frame numbers 0 to 2 are also the dither seeds.
    const ProcessResult exr =
        runHuecast(withArgs(base, {"--out-float", (dir / "out").string()}), options);
    expectSuccess(exr);
    std::string expected;
    for (int n = 0; n < 3; ++n)
        expected += yuvOf(readExr(dir / "out" / ("frame." + std::to_string(n) + ".exr")), n);
    EXPECT_EQ(yuv.out, expected);

    const std::string file = (dir / "out.yuv").string();
    test::writeText(file, yuv.out);
    // The tool is told only the pixel format and size, so its checksums agree only if it splits
    // the stream into the same frames as convert wrote.
    const std::string crc =
        toolOutput({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "64x36",
                    "-i", file, "-f", "framecrc", "-"});
    // Each line: stream, dts, pts, duration, size, checksum of the frame's bytes.
    std::stringstream lines(crc);
    std::string line;
    size_t frameLines = 0;
    while (std::getline(lines, line)) {
        // The checksum listing opens with header lines marked by '#', which describe the stream
        // and hold no frame.
        if (line.empty() || line[0] == '#')
            continue;
        unsigned long long size = 0, checksum = 0;
        int stream = 0;
        long long dts = 0, pts = 0, duration = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d, %lld, %lld, %lld, %llu, 0x%llx", &stream, &dts,
                              &pts, &duration, &size, &checksum),
                  6)
            << line;
        // Stops on a surplus frame before the substr below could start beyond the end of the
        // stream.
        ASSERT_LT(frameLines, 3u) << crc;
        EXPECT_EQ(size, yuvSize(64, 36));
        // Frame n starts at n * 3456, so the three frames begin at 0, 3456 and 6912.
        EXPECT_EQ(checksum,
                  frameChecksum(yuv.out.substr(frameLines * yuvSize(64, 36), yuvSize(64, 36))));
        ++frameLines;
    }
    // Without this count, a listing with too few frame lines, or none, would pass the loop
    // unnoticed.
    EXPECT_EQ(frameLines, 3) << crc;
}

} // namespace
} // namespace huecast
