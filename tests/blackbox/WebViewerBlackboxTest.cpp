// The example web viewer in a real browser: Debian's Chromium, headless, WebGL 2 on its software
// renderer with no extension enabled. It loads bake's ES 3.0 line and a raw rgbaf16le frame as
// an application would, and what it draws is compared with convert's output for the same frame.
#include "Base64.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "ViewFrames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string sourceDir = HUECAST_SOURCE_DIR;
constexpr const char* chromium = "/usr/bin/chromium";
constexpr int width = test::viewFrameWidth;
constexpr int height = test::viewFrameHeight;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The frame as the viewer takes it, rows from the top: RGBA 16-bit floats, alpha 1, made by
// numpy from the same pixels.
std::string numpyFrame(const test::TempDir& dir, const std::vector<float>& rgb) {
    writeFile(dir / "pixels.f32",
              std::string(reinterpret_cast<const char*>(rgb.data()), rgb.size() * sizeof(float)));
    const test::ProcessResult made = test::runProgram(
        {"python3", "-c",
         "import numpy, sys\n"
         "rgb = numpy.fromfile(sys.argv[1], '<f4').reshape(-1, 3)\n"
         "rgba = numpy.concatenate([rgb, numpy.ones((len(rgb), 1), '<f4')], axis=1)\n"
         "rgba.astype('<f2').tofile(sys.argv[2])\n",
         (dir / "pixels.f32").string(), (dir / "frame.raw").string()},
        test::longRun());
    EXPECT_EQ(made.status, 0) << made.err;
    return fileText(dir / "frame.raw");
}

// The same frame as convert writes it for a viewer: in the source's own colour space.
std::string huecastFrame(const test::TempDir&, const std::vector<float>& rgb) {
    const std::vector<std::string> args{"convert",
                                        "--stdin-float",
                                        std::to_string(width) + "x" + std::to_string(height),
                                        "--frames",
                                        "1",
                                        "--src",
                                        "ACEScg",
                                        "--out-rgb",
                                        "-",
                                        "--rgb-format",
                                        "rgbaf16le",
                                        "--to-colorspace",
                                        "ACEScg"};
    const test::ProcessResult made =
        test::runHuecast(args, test::longRun(test::stdinFrames(rgb, rgb.size() / 3)));
    EXPECT_EQ(made.status, 0) << made.err;
    return made.out;
}

// The RGB of a rgbaf16le frame, as floats.
std::vector<float> rgbOf(const std::string& frame) {
    std::vector<float> rgb;
    const std::vector<uint16_t> halves = test::littleEndian<uint16_t>(frame);
    for (size_t i = 0; i + 3 < halves.size(); i += 4)
        for (size_t c = i; c < i + 3; ++c)
            rgb.push_back(test::halfValue(halves[c]));
    return rgb;
}

// The viewer's report for this line and frame, from a Chromium the driver starts and stops.
json viewerReport(const test::TempDir& dir, const std::string& line, const std::string& frame) {
    const fs::path data = dir / "served";
    fs::create_directory(data);
    writeFile(data / "line.json", line);
    writeFile(data / "frame.rgbaf16le", frame);
    const fs::path report = dir / "report.json";
    test::ProcessOptions options;
    options.timeLimit = std::chrono::minutes(5);
    const test::ProcessResult run =
        test::runProgram({"python3", sourceDir + "/tests/support/web_viewer.py", chromium,
                          sourceDir + "/doc/examples", data.string(),
                          std::to_string(width) + "x" + std::to_string(height), report.string()},
                         options);
    EXPECT_EQ(run.status, 0) << run.err << fileText(data / "chromium.log");
    return json::parse(fileText(report), nullptr, false);
}

int code(float value, int top) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * static_cast<float>(top)));
}

struct Codes {
    int eight = 0;
    int ten = 0;
};

// The largest difference in codes between what the browser drew and convert's floats.
Codes farthest(const json& report, const std::vector<float>& exact) {
    const std::string eight = test::base64Decoded(report.at("bits8"));
    const std::vector<uint32_t> ten =
        test::littleEndian<uint32_t>(test::base64Decoded(report.at("bits10")));
    EXPECT_EQ(eight.size(), size_t{4} * width * height);
    EXPECT_EQ(ten.size(), size_t{width} * height);
    Codes most;
    for (size_t pixel = 0; pixel < std::min(ten.size(), exact.size() / 3); ++pixel)
        for (size_t c = 0; c < 3; ++c) {
            const float value = exact[3 * pixel + c];
            const int drawn8 = static_cast<unsigned char>(eight[4 * pixel + c]);
            const int drawn10 = static_cast<int>((ten[pixel] >> (10 * c)) & 0x3ff);
            most.eight = std::max(most.eight, std::abs(drawn8 - code(value, 255)));
            most.ten = std::max(most.ten, std::abs(drawn10 - code(value, 1023)));
        }
    return most;
}

struct ViewerCase {
    const char* name;
    std::vector<std::string> colour;
    std::vector<std::string> form; // more bake words
    // The extensions the line names and the viewer enables: none unless asked for 32-bit tables.
    json extensions = json::array();
    // Codes in 8 and 10 bits the drawing may differ by; the single-texture form's line states
    // its own.
    Codes allowed{2, 4};
    const char* language = "glsl-es-3.0";
};

class WebViewer : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(WebViewer, DrawsWhatConvertWrites) {
    const test::TempDir dir;
    std::vector<std::string> bake{"bake", "--shader", GetParam().language};
    bake.insert(bake.end(), GetParam().colour.begin(), GetParam().colour.end());
    bake.insert(bake.end(), GetParam().form.begin(), GetParam().form.end());
    const test::ProcessResult baked = test::runHuecast(bake, test::longRun());
    ASSERT_EQ(baked.status, 0) << baked.err;
    const json line = json::parse(baked.out);
    json named = json::array();
    for (const json& texture : line.at("textures"))
        for (const json& extension : texture.value("requires", json::array()))
            if (std::find(named.begin(), named.end(), extension) == named.end())
                named.push_back(extension);
    EXPECT_EQ(named, GetParam().extensions);

    // The frame the viewer is given is huecast's own, as an application would take it; numpy
    // makes the same layout independently.
    const std::string frame = huecastFrame(dir, test::viewTestPixels());
    ASSERT_EQ(frame, numpyFrame(dir, test::viewTestPixels()));
    const json report = viewerReport(dir, baked.out, frame);
    ASSERT_FALSE(report.is_discarded());
    ASSERT_FALSE(report.contains("error")) << report.at("error");
    EXPECT_EQ(report.at("version").get<std::string>().substr(0, 9), "WebGL 2.0");
    EXPECT_EQ(report.at("enabled"), GetParam().extensions);

    // The same half-float frame, as convert applies the view to it.
    const Codes most = farthest(report, test::convertedFrame(dir, GetParam().colour, rgbOf(frame)));
    int allowed8 = GetParam().allowed.eight;
    int allowed10 = GetParam().allowed.ten;
    if (line.contains("error")) { // the single-texture form: its own worst case, and a code more
        allowed8 =
            static_cast<int>(std::ceil(line.at("error").at("bits8").at("max").get<double>())) + 1;
        allowed10 =
            static_cast<int>(std::ceil(line.at("error").at("bits10").at("max").get<double>())) + 1;
    }
    EXPECT_LE(most.eight, allowed8);
    EXPECT_LE(most.ten, allowed10);
    std::cout << GetParam().name << ": within " << most.eight << " codes in 8 bits, " << most.ten
              << " in 10 bits\n";
}

INSTANTIATE_TEST_SUITE_P(
    Views, WebViewer,
    ::testing::Values(
        // SwiftShader's transcendentals are looser than llvmpipe's: one pixel of the frame
        // (ACEScg 0.693, 1.857, 0.0344) ends with its blue at 2e-5 in linear light, where the
        // 2.4 gamma turns a 4e-5 error into 11 10-bit codes (0.0107 drawn as 0; llvmpipe draws
        // 0.01076 from the same line and frame). Every other pixel keeps to 2 and 4 codes.
        ViewerCase{"DefaultSdrView", {"--src", "ACEScg"}, {}, json::array(), Codes{3, 11}},
        ViewerCase{
            "Pq1000NitView", {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"}, {}},
        // A 32-bit table filtered linearly samples black unless its extension is enabled.
        ViewerCase{"Pq1000NitViewFloatTables",
                   {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"},
                   {"--texture-format", "float"},
                   json::array({"OES_texture_float_linear"})},
        // GLSL ES 1.0, for views whose text the library writes in it: its ACES 2.0 views and 3D
        // textures need GLSL ES 3.0.
        ViewerCase{"UntonemappedViewOnGlslEs1",
                   {"--src", "ACEScg", "--view", "Un-tone-mapped"},
                   {},
                   json::array(),
                   Codes{2, 4},
                   "glsl-es-1.0"},
        ViewerCase{"SingleTexture",
                   {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"},
                   {"--lut-size", "33"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace huecast
