// convert --precision preview against the CLF file bake writes for the same words, read by the
// colour library's own reader, and against convert's exact output of the same frames.
#include "Blackbox.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "ViewFrames.h"

#include <ImfHeader.h>
#include <ImfIntAttribute.h>
#include <ImfMultiPartInputFile.h>
#include <ImfStringAttribute.h>
#include <OpenColorIO/OpenColorIO.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace huecast {
namespace {

namespace OCIO = OCIO_NAMESPACE;
using nlohmann::json;

std::vector<std::string> joined(std::vector<std::string> words,
                                const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The lines written on the progress descriptor.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

struct ClfCase {
    const char* name;
    std::vector<std::string> colour; // with the LUT's size where it is not the default
};

class PreviewThroughTheClf : public ::testing::TestWithParam<ClfCase> {};

// The preview is the LUT of bake's CLF file for the same words: the colour library's reading of
// that file gives the preview's frame, and the first progress line gives bake's error.
TEST_P(PreviewThroughTheClf, IsTheBakedFileAndReportsItsError) {
    const test::TempDir dir;
    const std::vector<std::string>& colour = GetParam().colour;
    const std::string clf = (dir / "view.clf").string();
    const json baked = test::bakeLine(joined({"--lut", "clf", "--out-lut", clf}, colour));
    ASSERT_FALSE(baked.is_discarded());

    const std::vector<float> pixels = test::viewTestPixels();
    const std::vector<std::string> args =
        joined({"convert", "--stdin-float",
                std::to_string(test::viewFrameWidth) + "x" + std::to_string(test::viewFrameHeight),
                "--frames", "1", "--out-float", (dir / "preview").string(), "--precision",
                "preview", "--progress-fd", "3", "--tag-exr"},
               colour);
    test::ProcessOptions options = test::longRun(test::stdinFrames(pixels, pixels.size() / 3));
    options.extraPipe = true;
    const test::ProcessResult run = test::runHuecast(args, options);
    test::expectSuccess(run, test::commandText(args));
    const std::vector<float> preview = test::readExrRgb(dir / "preview" / "frame.0.exr");

    std::vector<float> fromFile = pixels;
    const OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(clf.c_str());
    OCIO::PackedImageDesc image(fromFile.data(), test::viewFrameWidth, test::viewFrameHeight, 3);
    OCIO::Config::CreateRaw()->getProcessor(file)->getDefaultCPUProcessor()->apply(image);
    // The file holds each value as decimal text, so its reading may differ in the last bit.
    EXPECT_LE(test::difference(preview, fromFile).maxFloat, 1e-6);

    // One line, its members in order, the error as bake gave it.
    ASSERT_EQ(linesOf(run.extra).size(), 1u) << run.extra;
    EXPECT_TRUE(run.extra.starts_with("{\"frame\":1,\"of\":1,\"lutError\":{\"maxFloat\":"))
        << run.extra;
    const json progress = json::parse(run.extra, nullptr, false);
    ASSERT_FALSE(progress.is_discarded()) << run.extra;
    EXPECT_EQ(progress.at("lutError"), baked.at("error"));
    EXPECT_EQ(progress.size(), 3u);

    // A tagged frame says it is a preview, and of which LUT.
    Imf::MultiPartInputFile exr((dir / "preview" / "frame.0.exr").string().c_str());
    const auto* precision =
        exr.header(0).findTypedAttribute<Imf::StringAttribute>("huecast:precision");
    const auto* size = exr.header(0).findTypedAttribute<Imf::IntAttribute>("huecast:lutSize");
    ASSERT_NE(precision, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(precision->value(), "preview");
    EXPECT_EQ(size->value(), baked.at("lut").at("size").get<int>());
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, PreviewThroughTheClf,
    ::testing::Values(ClfCase{"DefaultView", {"--src", "ACEScg"}},
                      ClfCase{"HdrPqDisplay",
                              {"--src", "ACEScg", "--display", "Rec.2100-PQ - Display"}},
                      ClfCase{"ThroughALookOfItsOwnSize",
                              {"--src", "ACEScg", "--look", "ACES 1.3 Reference Gamut Compression",
                               "--lut-size", "33"}},
                      ClfCase{"LogSource", {"--src", "ACEScct", "--lut-size", "17"}}),
    [](const auto& param) { return std::string(param.param.name); });

constexpr int plateWidth = 128;
constexpr int plateHeight = 72;

// Scene-like light: exposure that drifts over the frame through ten stops, colour that varies
// slowly and mildly, grain, and along the bottom patches of saturated colour of every hue at
// several levels, inside the source's gamut.
std::vector<float> scenePlate(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> grain(0.0f, 0.04f);
    std::vector<float> rgb;
    const double pi = std::numbers::pi;
    for (int y = 0; y < plateHeight; ++y)
        for (int x = 0; x < plateWidth; ++x) {
            const double u = static_cast<double>(x) / plateWidth;
            const double v = static_cast<double>(y) / plateHeight;
            if (y >= plateHeight - 12) {
                const double hue = 6 * u;
                const double level = std::exp2(-3 + (y - plateHeight + 12) / 3);
                for (int c = 0; c < 3; ++c) {
                    const double k = std::fmod(5 - 2 * c + hue, 6.0);
                    const double full = 1 - std::clamp(std::min(k, 4 - k), 0.0, 1.0);
                    rgb.push_back(static_cast<float>(level * (0.08 + 0.92 * full)));
                }
                continue;
            }
            const double light = std::exp2(-6 + 10 * u + std::sin(3 * pi * v));
            const double tint[3] = {1 + 0.25 * std::sin(2 * pi * (u + v)), 1,
                                    1 + 0.25 * std::cos(2 * pi * (u - v))};
            for (const double t : tint)
                rgb.push_back(static_cast<float>(light * t) * (1 + grain(random)));
        }
    return rgb;
}

enum class Stream { yuv8, yuv10, exr };

struct StreamCase {
    const char* name;
    bool fromFiles;
    std::vector<std::string> words; // the output and its options
    Stream stream;
    double p999Bound; // in codes of the stream's bit depth
};

class PreviewStream : public ::testing::TestWithParam<StreamCase> {};

// The differences between two streams of the same frames, in codes: each YUV sample, or each RGB
// channel of the OpenEXR frames in 8-bit codes, clipped to 0..1 as a display shows them.
std::vector<int> codeDifferences(const std::string& a, const std::string& b, Stream stream) {
    std::vector<int> differences;
    if (stream == Stream::yuv8) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            differences.push_back(
                std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
        return differences;
    }
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
        uint16_t x, y;
        std::memcpy(&x, a.data() + i, 2);
        std::memcpy(&y, b.data() + i, 2);
        differences.push_back(std::abs(int{x} - int{y}));
    }
    return differences;
}

std::vector<int> exrCodeDifferences(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<int> differences;
    const auto code = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differences.push_back(std::abs(code(a[i]) - code(b[i])));
    return differences;
}

int percentile999(std::vector<int> values) {
    if (values.empty())
        return -1;
    const auto rank =
        static_cast<size_t>(std::ceil(0.999 * static_cast<double>(values.size()))) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank),
                     values.end());
    return values[rank];
}

// Preview and exact runs of the same two scene-like frames: the streams stay within the bounds the
// manual states, whether or not the LUT's error is measured for a progress line.
TEST_P(PreviewStream, StaysWithinItsBoundOfTheExactStream) {
    const test::TempDir dir;
    const StreamCase& c = GetParam();
    const std::vector<float> first = scenePlate(1);
    const std::vector<float> second = scenePlate(2);
    std::vector<std::string> input;
    std::string stdinBytes;
    if (c.fromFiles) {
        for (const auto& [name, plate] :
             {std::pair{"plate.1.exr", &first}, {"plate.2.exr", &second}})
            test::writeImage((dir / name).string(),
                             test::rgbSpec(plateWidth, plateHeight, OIIO::TypeDesc::FLOAT),
                             [plate](int x, int y, int ch) {
                                 return (*plate)[3 * (size_t(y) * plateWidth + x) + ch];
                             });
        input = {"--input", (dir / "plate.%d.exr").string()};
    } else {
        std::vector<float> both = first;
        both.insert(both.end(), second.begin(), second.end());
        stdinBytes = test::stdinFrames(both, size_t{plateWidth} * plateHeight);
        input = {"--stdin-float", std::to_string(plateWidth) + "x" + std::to_string(plateHeight),
                 "--frames", "2"};
    }
    const auto run = [&](const std::string& output, const std::vector<std::string>& precision) {
        std::vector<std::string> args =
            joined(joined(joined({"convert", "--src", "ACEScg"}, input), c.words), precision);
        for (std::string& word : args)
            if (word == "{out}")
                word = (dir / output).string();
        test::ProcessOptions options = test::longRun(stdinBytes);
        options.extraPipe = true;
        const test::ProcessResult result = test::runHuecast(args, options);
        test::expectSuccess(result, test::commandText(args));
        return result;
    };
    const test::ProcessResult exact = run("exact", {});
    const test::ProcessResult preview =
        run("preview", {"--precision", "preview", "--progress-fd", "3"});
    const test::ProcessResult unmeasured = run("unmeasured", {"--precision", "preview"});

    EXPECT_EQ(exact.extra, "");
    const std::vector<std::string> lines = linesOf(preview.extra);
    ASSERT_EQ(lines.size(), 2u) << preview.extra;
    EXPECT_NE(lines[0].find("\"lutError\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "{\"frame\":2,\"of\":2}\n");
    const json reported = json::parse(lines[0], nullptr, false).value("lutError", json());

    std::vector<int> differences;
    if (c.stream == Stream::exr) {
        // Files are named by their frame numbers, standard-input frames by their index.
        for (const std::string& frame :
             c.fromFiles ? std::vector<std::string>{"frame.1.exr", "frame.2.exr"}
                         : std::vector<std::string>{"frame.0.exr", "frame.1.exr"}) {
            const std::vector<float> a = test::readExrRgb(dir / "exact" / frame);
            const std::vector<float> b = test::readExrRgb(dir / "preview" / frame);
            EXPECT_EQ(b, test::readExrRgb(dir / "unmeasured" / frame)) << frame;
            const std::vector<int> d = exrCodeDifferences(a, b);
            differences.insert(differences.end(), d.begin(), d.end());
        }
    } else {
        EXPECT_TRUE(preview.out == unmeasured.out) << "measuring the LUT changed the stream";
        ASSERT_EQ(preview.out.size(), exact.out.size());
        EXPECT_FALSE(preview.out == exact.out) << "the preview is the exact stream";
        differences = codeDifferences(exact.out, preview.out, c.stream);
    }
    ASSERT_FALSE(differences.empty());
    const int p999 = percentile999(differences);
    const int worst = *std::max_element(differences.begin(), differences.end());
    EXPECT_LE(p999, c.p999Bound) << "worst " << worst;
    const double top = c.stream == Stream::yuv10 ? reported.at("bits10").at("max").get<double>()
                                                 : reported.at("bits8").at("max").get<double>();
    // Rounding and the chroma's blend of channels add a code or so to the LUT's own worst.
    EXPECT_LE(worst, top * 1.15 + 2) << "p99.9 " << p999;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PreviewStream,
    ::testing::Values(StreamCase{"EightBitYuvFromFilesResized",
                                 true,
                                 {"--size", "96x54", "--out-yuv", "-"},
                                 Stream::yuv8,
                                 2},
                      StreamCase{"TenBitPqFromStdin",
                                 false,
                                 {"--display", "Rec.2100-PQ - Display", "--yuv-format",
                                  "yuv420p10le", "--out-yuv", "-"},
                                 Stream::yuv10,
                                 6},
                      StreamCase{
                          "OpenExrFromFiles", true, {"--out-float", "{out}"}, Stream::exr, 2},
                      StreamCase{"OpenExrFromStdinResized",
                                 false,
                                 {"--size", "64x36", "--out-float", "{out}"},
                                 Stream::exr,
                                 2}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace huecast
