// The baked transform against convert's own output, each read by an independent reader: shaders
// rendered on Mesa's software OpenGL, LUT files applied by the colour library's file readers,
// tagged OpenEXR headers read by the image library and by OpenEXR itself.
#include "BakedShader.h"
#include "Blackbox.h"
#include "GlRenderer.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "TempDir.h"
#include "ViewFrames.h"

#include <ImfChromaticitiesAttribute.h>
#include <ImfHeader.h>
#include <ImfMultiPartInputFile.h>
#include <ImfStringAttribute.h>
#include <OpenColorIO/OpenColorIO.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;
namespace OCIO = OCIO_NAMESPACE;
using nlohmann::json;

// Both constants also size the `PackedImageDesc` views below, which wrap a bare pointer. They must
// match the number of pixels `testPixels` returns, at three floats a pixel, or the library would
// read and write the wrong extent.
constexpr int frameWidth = test::viewFrameWidth;
constexpr int frameHeight = test::viewFrameHeight;

using test::bakeLine;
using test::convertedFrame;
using test::Difference;
using test::difference;

// Returns by value, so a test may let a processor overwrite its copy in place and still get the
// untouched frame from the next call.
std::vector<float> testPixels() { return test::viewTestPixels(); }

// The test frame through the baked shader on the GL; RGB back.
std::vector<float> renderedFrame(const json& line, test::GlslDialect dialect) {
    return test::renderedViewFrame(line, testPixels(), dialect);
}

// A non-trivial 9-point 3D LUT, red fastest, as a .cube.
std::string gradeCube() {
    // Blue is the outer loop and red the inner one, giving 729 rows in the order the format
    // expects. Each output channel also takes a little of another input channel, so swapped axes
    // would change the colours. The ninth row, r=8, g=0, b=0, holds 0.9 0.2 0.0.
    std::string text = "LUT_3D_SIZE 9\n";
    for (int b = 0; b < 9; ++b)
        for (int g = 0; g < 9; ++g)
            for (int r = 0; r < 9; ++r) {
                const double R = r / 8.0, G = g / 8.0, B = b / 8.0;
                text += std::to_string(std::pow(R, 0.8) * 0.9 + 0.05 * B) + " " +
                        std::to_string(G * G * 0.7 + 0.2 * R) + " " +
                        std::to_string(std::sqrt(B) * 0.8 + 0.1 * G) + "\n";
            }
    return text;
}

// The fixtures the transforms name: a configuration whose display colour space is a 3D LUT file,
// and a look file with two CDLs.
void writeFixtures(const fs::path& dir) {
    // The files must share one directory, because the configuration finds grade.cube through its
    // search path ".". Its inverse 2.2 exponent spreads linear values over the cube's 0 to 1
    // domain before the lookup: 0.5 enters the cube at about 0.73. The two corrections in
    // shots.ccc differ, so picking the wrong id changes the picture.
    test::writeFiles(
        dir,
        {
            {"grade.cube", gradeCube()},
            {"lut.ocio", "ocio_profile_version: 2.1\n"
                         "search_path: .\n"
                         "roles: {scene_linear: linear, default: linear}\n"
                         "file_rules:\n  - !<Rule> {name: Default, colorspace: linear}\n"
                         "displays:\n  Monitor:\n"
                         "    - !<View> {name: Graded, colorspace: graded}\n"
                         "colorspaces:\n"
                         "  - !<ColorSpace> {name: linear}\n"
                         "  - !<ColorSpace>\n    name: graded\n"
                         "    from_scene_reference: !<GroupTransform> {children: ["
                         "!<ExponentTransform> {value: 2.2, direction: inverse}, "
                         "!<FileTransform> {src: grade.cube, interpolation: linear}]}\n"},
            {"shots.ccc",
             "<ColorCorrectionCollection xmlns=\"urn:ASC:CDL:v1.01\">\n"
             "<ColorCorrection id=\"shot1\"><SOPNode><Slope>1.1 1 0.9</Slope><Offset>0 0 0</Offset>"
             "<Power>1 1 1</Power></SOPNode></ColorCorrection>\n"
             "<ColorCorrection id=\"shot2\"><SOPNode><Slope>0.8 1.1 1.3</Slope><Offset>0.01 0 "
             "-0.01</Offset><Power>1.1 0.95 "
             "1</Power></SOPNode><SatNode><Saturation>0.7</Saturation>"
             "</SatNode></ColorCorrection>\n</ColorCorrectionCollection>\n"},
        });
}

// The colour words, with {dir} standing for the fixtures' directory.
struct ShaderCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters and digits.
    const char* name;
    // The same words go to bake and to convert, so both runs describe one transform.
    std::vector<std::string> colour;
    test::GlslDialect dialect = test::GlslDialect::glsl400;
};

// Takes the words by value, so the shared test parameter keeps its placeholder. Needed because the
// cases are listed before a test has its temporary directory. The first "{dir}" in a word, five
// characters long, is replaced: "{dir}/shots.ccc" becomes the directory's path followed by
// "/shots.ccc". Words without it pass through unchanged.
std::vector<std::string> placed(std::vector<std::string> words, const fs::path& dir) {
    for (std::string& word : words)
        if (const auto at = word.find("{dir}"); at != std::string::npos)
            word.replace(at, 5, dir.string());
    return words;
}

class BakeShader : public ::testing::TestWithParam<ShaderCase> {};

TEST_P(BakeShader, RendersOnARealGlAsConvertDoes) {
    // Must outlive both the bake and the convert run, since the colour words may name fixtures
    // inside it.
    const test::TempDir dir;
    writeFixtures(dir.path());
    const std::vector<std::string> colour = placed(GetParam().colour, dir.path());
    // The language bake is asked for and the dialect the renderer compiles with come from the same
    // parameter, so they cannot drift apart.
    const std::string language =
        GetParam().dialect == test::GlslDialect::glsl400 ? "glsl-4.0" : "glsl-es-3.0";
    std::vector<std::string> args{"--shader", language};
    args.insert(args.end(), colour.begin(), colour.end());
    const json line = bakeLine(args);
    // Stops here when the output did not parse as JSON, as the lookups below would throw on a
    // discarded value.
    ASSERT_FALSE(line.is_discarded());
    EXPECT_EQ(line.at("uniforms"), json::array());
    EXPECT_FALSE(line.contains("error")) << "the full shader is the transform itself";

    const std::vector<float> exact = convertedFrame(dir, colour);
    const Difference d = difference(renderedFrame(line, GetParam().dialect), exact);
    // 1e-3 is about one step of a full-range 10-bit signal, 1/1023. The code limits are 1 and not
    // 0 because even a tiny float difference can push a value across a rounding boundary.
    EXPECT_LE(d.maxFloat, 1e-3);
    EXPECT_LE(d.codes8, 1);
    EXPECT_LE(d.codes10, 1);
}

// Cases without a display go through the default view. Several transforms are repeated on ES, so
// that both dialects are held to the same limits against the same convert output.
INSTANTIATE_TEST_SUITE_P(
    Transforms, BakeShader,
    ::testing::Values(
        ShaderCase{"DefaultView", {"--src", "ACEScg"}},
        ShaderCase{"DefaultViewOnEs", {"--src", "ACEScg"}, test::GlslDialect::glslEs300},
        ShaderCase{"HdrPqView", {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"}},
        // 16-bit tables 2048 texels wide, as WebGL 2 takes them.
        ShaderCase{"HdrPqViewOnEs",
                   {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"},
                   test::GlslDialect::glslEs300},
        ShaderCase{"HdrHlgViewOnEs",
                   {"--src", "ACEScg", "--display", "Rec.2100-HLG - Display"},
                   test::GlslDialect::glslEs300},
        ShaderCase{"ThroughALook",
                   {"--src", "ACEScg", "--look", "ACES 1.3 Reference Gamut Compression"}},
        ShaderCase{"LookFileWithCdlId",
                   {"--src", "ACEScct", "--look-file", "{dir}/shots.ccc", "--cccid", "shot2"}},
        ShaderCase{"ViewHoldingA3dLutFile", {"--config", "{dir}/lut.ocio", "--src", "linear"}},
        ShaderCase{"ViewHoldingA3dLutFileOnEs",
                   {"--config", "{dir}/lut.ocio", "--src", "linear"},
                   test::GlslDialect::glslEs300}),
    [](const auto& param) { return std::string(param.param.name); });

// The single-texture form is the LUT a CLF file of the same size holds: rendered on the GL it
// gives what the colour library's reader of that file gives, and stays within its stated error.
TEST(BakeShaderLut, SingleTextureFormIsTheClfFileAndKeepsToItsError) {
    const test::TempDir dir;
    const std::vector<std::string> colour{"--src", "ACEScg", "--display",
                                          "ST2084-P3-D65 - Display"};
    std::vector<std::string> args{"--shader", "glsl-4.0", "--lut-size", "33"};
    args.insert(args.end(), colour.begin(), colour.end());
    const json line = bakeLine(args);
    ASSERT_FALSE(line.is_discarded());
    // Fatal, because the next lines index the first texture.
    ASSERT_EQ(line.at("textures").size(), 1u);
    EXPECT_EQ(line.at("textures")[0].at("dimensions"), 3);
    EXPECT_EQ(line.at("textures")[0].at("width"), 33);

    const std::string clf = (dir / "view.clf").string();
    std::vector<std::string> fileArgs{"--lut", "clf", "--out-lut", clf, "--lut-size", "33"};
    fileArgs.insert(fileArgs.end(), colour.begin(), colour.end());
    const json fileLine = bakeLine(fileArgs);
    ASSERT_FALSE(fileLine.is_discarded());
    // Both forms are baked from the same colour words at the same size, so the reported error and
    // the shaper must agree exactly, not just closely.
    EXPECT_EQ(fileLine.at("error"), line.at("error"));
    EXPECT_EQ(fileLine.at("lut").at("shaper"), line.at("lut").at("shaper"));

    // The descriptor below wraps this buffer without copying it, so applying the processor turns
    // the test frame into the file's result in place.
    std::vector<float> fromFile = testPixels();
    const OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(clf.c_str());
    OCIO::PackedImageDesc image(fromFile.data(), frameWidth, frameHeight, 3);
    // A raw configuration adds no colour management of its own, so the result is the LUT file's
    // work alone.
    OCIO::Config::CreateRaw()->getProcessor(file)->getDefaultCPUProcessor()->apply(image);

    const std::vector<float> rendered = renderedFrame(line, test::GlslDialect::glsl400);
    // Two readers of one LUT, the GL and the library's CPU path, may differ by arithmetic and
    // interpolation precision, hence the small fixed limit.
    EXPECT_LE(difference(rendered, fromFile).maxFloat, 1e-4);
    // Here the LUT's own approximation counts too, so the limit is the reported error plus the
    // same rendering allowance. A reported 0.004 would allow 0.0041.
    const Difference fromExact = difference(rendered, convertedFrame(dir, colour));
    EXPECT_LE(fromExact.maxFloat, line.at("error").at("maxFloat").get<double>() + 1e-4);
}

struct LutCase {
    const char* name;
    // Serves as the `--lut` word, the file's extension and the format expected in the answer, so
    // it must be valid as all three.
    const char* format;
    // Both the encoding bake is told to expect and the colour space the test frame is converted to
    // before the LUT is applied.
    const char* source;
};

class BakeLutFile : public ::testing::TestWithParam<LutCase> {};

// The colour library reads the file back on its own; what it makes of the test frame differs
// from convert's exact frame by no more than bake said the LUT does.
TEST_P(BakeLutFile, ReadsBackWithinTheReportedError) {
    const test::TempDir dir;
    const auto [name, format, source] = GetParam();
    const std::string file = (dir / (std::string("view.") + format)).string();
    // No `--lut-size` is passed, so the 65 expected below checks the default size.
    const json line = bakeLine({"--lut", format, "--out-lut", file, "--src", source});
    ASSERT_FALSE(line.is_discarded());
    EXPECT_EQ(line.at("lut").at("format"), format);
    EXPECT_EQ(line.at("lut").at("size"), 65);
    EXPECT_EQ(line.at("lut").at("file"), file);
    // This listing has to come before `convertedFrame` is called with the same directory, because
    // that run puts its own output there.
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"view." + std::string(format)})
        << "no temporary file is left";

    // The test frame's light as the source encodes it.
    std::vector<float> input = testPixels();
    // The test frame starts as ACEScg. For an ACEScct case this step log-encodes it, so a neutral
    // 0.18 becomes about 0.414; for an ACEScg case the values keep their meaning.
    OCIO::PackedImageDesc encoded(input.data(), frameWidth, frameHeight, 3);
    OCIO::Config::CreateFromFile("ocio://studio-config-latest")
        ->getProcessor("ACEScg", source)
        ->getDefaultCPUProcessor()
        ->apply(encoded);

    // Works on a copy, because `input` is needed unchanged for the exact frame and for the range
    // test below.
    std::vector<float> fromFile = input;
    const OCIO::FileTransformRcPtr transform = OCIO::FileTransform::Create();
    transform->setSrc(file.c_str());
    OCIO::PackedImageDesc image(fromFile.data(), frameWidth, frameHeight, 3);
    OCIO::Config::CreateRaw()->getProcessor(transform)->getDefaultCPUProcessor()->apply(image);

    // The frame's colours within the shaper's range: outside it the LUT holds its edge, which
    // the sample set does not measure.
    const double top = line.at("lut").at("shaper").at("max");
    const double bottom = line.at("lut").at("shaper").at("min");
    std::vector<float> inside, exactInside;
    const std::vector<float> exact = convertedFrame(dir, {"--src", source}, input);
    // A pixel is kept or dropped whole, since one clamped channel can shift all three outputs of a
    // 3D LUT. With a range of 0 to 1, the pixel (0.2, 1.5, 0.1) is left out entirely.
    for (size_t i = 0; i < input.size(); i += 3)
        if (std::all_of(&input[i], &input[i + 3], [&](float v) { return v >= bottom && v <= top; }))
            for (size_t c = i; c < i + 3; ++c) {
                inside.push_back(fromFile[c]);
                exactInside.push_back(exact[c]);
            }
    // Guards against an empty success: if the range excluded half the frame or more, the
    // comparison would say little about the LUT.
    ASSERT_GT(inside.size(), input.size() / 2);
    const Difference d = difference(inside, exactInside);
    const json& error = line.at("error");
    EXPECT_LE(d.maxFloat, error.at("maxFloat").get<double>() + 1e-5);
    EXPECT_LE(d.maxCodes8, error.at("bits8").at("max").get<double>() + 1e-3);
    EXPECT_LE(error.at("bits8").at("p999").get<double>(), error.at("bits8").at("max"));
    // A 65-point cube has 64 cells along each axis, 262144 in all, so the error must come from
    // more samples than there are cells.
    EXPECT_GT(error.at("samples").get<int>(), 64 * 64 * 64);
}

// Crosses both file formats with a scene-linear and a log source.
INSTANTIATE_TEST_SUITE_P(Files, BakeLutFile,
                         ::testing::Values(LutCase{"ClfSceneLinear", "clf", "ACEScg"},
                                           LutCase{"CubeSceneLinear", "cube", "ACEScg"},
                                           LutCase{"ClfLog", "clf", "ACEScct"},
                                           LutCase{"CubeLog", "cube", "ACEScct"}),
                         [](const auto& param) { return std::string(param.param.name); });

// A file that cannot be put in place is the output error, naming the file, and leaves nothing.
TEST(BakeLutFile, UnwritableFileIsAnOutputErrorAndLeavesNothing) {
    const test::TempDir dir;
    fs::create_directory(dir / "taken.clf"); // a directory where the file should go
    // Two different obstacles: the first target's name is held by a directory, the second target's
    // parent directory does not exist.
    for (const fs::path& target : {dir / "taken.clf", dir / "missing" / "v.clf"}) {
        const test::ProcessResult result =
            test::runHuecast({"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut",
                              target.string(), "--error-detail"},
                             test::longRun());
        EXPECT_EQ(result.status, 3) << target;
        EXPECT_EQ(result.out, "");
        // The path goes through the JSON library's `dump`, which adds the quotes and any escapes,
        // so the whole line can be compared byte for byte.
        EXPECT_EQ(result.err, "{\"code\":\"output_error\",\"message\":\"Cannot write the "
                              "output.\",\"detail\":{\"path\":" +
                                  json(target.string()).dump() + "}}\n");
    }
    // Also shows that the absent parent directory was not created along the way.
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"taken.clf"});
    EXPECT_TRUE(fs::is_empty(dir / "taken.clf"));
}

// Tagged frames name the display's primaries in the standard attribute and the transform by
// name; untagged frames keep the header they always had.
TEST(ConvertTagExr, HeaderNamesTheDisplayAndTheTransform) {
    const test::TempDir dir;
    const std::vector<std::string> colour{"--src",     "ACEScg",
                                          "--display", "ST2084-P3-D65 - Display",
                                          "--look",    "ACES 1.3 Reference Gamut Compression",
                                          "--tag-exr"};
    // The returned pixels are not needed; the call is made for the frame file it leaves under
    // "exact".
    convertedFrame(dir, colour);
    const std::string frame = (dir / "exact" / "frame.0.exr").string();

    Imf::MultiPartInputFile exr(frame.c_str());
    const Imf::Header& header = exr.header(0);
    const auto* chromaticities =
        header.findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities");
    // The lookup gives null when the attribute is absent or has another type, so the test must
    // stop before dereferencing it.
    ASSERT_NE(chromaticities, nullptr);
    const Imf::Chromaticities& c = chromaticities->value();
    // These are the P3 primaries with a D65 white, the display's values and not those of the
    // ACEScg source.
    EXPECT_FLOAT_EQ(c.red.x, 0.680f);
    EXPECT_FLOAT_EQ(c.green.y, 0.690f);
    EXPECT_FLOAT_EQ(c.blue.x, 0.150f);
    EXPECT_FLOAT_EQ(c.white.x, 0.3127f);
    EXPECT_FLOAT_EQ(c.white.y, 0.3290f);
    const auto text = [&](const char* name) {
        const auto* attribute = header.findTypedAttribute<Imf::StringAttribute>(name);
        return attribute ? attribute->value() : std::string("(none)");
    };
    EXPECT_EQ(text("huecast:config"), "ocio://studio-config-latest");
    EXPECT_EQ(text("huecast:display"), "ST2084-P3-D65 - Display");
    // The command line names no view, so this is the display's default one, written out by its
    // resolved name.
    EXPECT_EQ(text("huecast:view"), "ACES 2.0 - HDR 1000 nits (P3 D65)");
    EXPECT_EQ(text("huecast:looks"), "ACES 1.3 Reference Gamut Compression");
    EXPECT_EQ(text("huecast:lookFile"), "(none)");

    auto in = OIIO::ImageInput::open(frame);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().get_string_attribute("huecast:view"), "ACES 2.0 - HDR 1000 nits (P3 D65)");
    // Eight floats: an x and y pair for red, green, blue and white.
    EXPECT_EQ(in->spec().getattributetype("chromaticities"),
              OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8));

    // A second directory keeps this run's frame apart, as both runs write the same relative path.
    const test::TempDir plain;
    convertedFrame(plain, {"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"});
    Imf::MultiPartInputFile untagged((plain / "exact" / "frame.0.exr").string().c_str());
    EXPECT_EQ(untagged.header(0).findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities"),
              nullptr);
    // Walks the whole header, so a tag under any name with the prefix is caught, not just those
    // checked above.
    for (auto it = untagged.header(0).begin(); it != untagged.header(0).end(); ++it)
        EXPECT_FALSE(std::string(it.name()).starts_with("huecast:")) << it.name();
}

} // namespace
} // namespace huecast
