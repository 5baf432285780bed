// How the shader line tells a GPU runtime to take each texture: widths within its limit, the
// internal format and filter, the extension a 32-bit filtered table needs, and data encoded to
// match; and the precisions the ES texts declare. The renders that prove the texts and the data
// are in the bake black-box tests.
#include "Base64.h"
#include "TempDir.h"
#include "ViewFrames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace huecast {
namespace {

using nlohmann::json;

const std::vector<std::string> pqView{"--src", "ACEScg", "--display", "ST2084-P3-D65 - Display"};

std::vector<std::string> with(std::vector<std::string> words,
                              const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

size_t base64Size(const std::string& text) {
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    return text.size() / 4 * 3 - padding;
}

struct TextureCase {
    const char* name;
    std::vector<std::string> words;
    unsigned widest;      // no texture is wider
    const char* linearAs; // the format of the linearly filtered table
    bool needsExtension;  // and whether it names OES_texture_float_linear
};

class ShaderLineTextures : public ::testing::TestWithParam<TextureCase> {};

// Every texture is described consistently with its data: the format fits the channels and the
// byte count, the filter follows the interpolation, and only 32-bit linear tables under the ES
// languages name the extension.
TEST_P(ShaderLineTextures, SayHowToUploadThem) {
    const json line = test::bakeLine(GetParam().words);
    ASSERT_FALSE(line.is_discarded());
    int linearTables = 0;
    for (const json& t : line.at("textures")) {
        SCOPED_TRACE(t.at("samplerName").get<std::string>());
        EXPECT_LE(t.at("width").get<unsigned>(), GetParam().widest);
        const std::string format = t.at("format");
        const bool linear = t.at("interpolation") == "linear";
        EXPECT_EQ(t.at("filter"), linear ? "linear" : "nearest");
        EXPECT_EQ(format.starts_with("RGB"), t.at("channels") == 3);
        if (linear) {
            ++linearTables;
            EXPECT_EQ(format.substr(format.size() - 3), GetParam().linearAs);
            EXPECT_EQ(t.contains("requires"), GetParam().needsExtension);
            if (GetParam().needsExtension) {
                EXPECT_EQ(t.at("requires"), json::array({"OES_texture_float_linear"}));
            }
        } else {
            EXPECT_TRUE(format.ends_with("32F")) << "nearest tables keep 32-bit floats";
            EXPECT_FALSE(t.contains("requires"));
        }
        const size_t texels = t.at("width").get<size_t>() * t.at("height").get<size_t>() *
                              t.at("depth").get<size_t>() * t.at("channels").get<size_t>();
        EXPECT_EQ(base64Size(t.at("data")), texels * (format.ends_with("16F") ? 2 : 4));
    }
    EXPECT_EQ(linearTables, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ShaderLineTextures,
    ::testing::Values(
        // Other languages keep the library's width and 32-bit tables, with no extension named.
        TextureCase{"DesktopGlsl", with(pqView, {"--shader", "glsl-4.0"}), 4096, "32F", false},
        TextureCase{"DesktopGlslNarrowHalf",
                    with(pqView, {"--shader", "glsl-4.0", "--texture-max-width", "512",
                                  "--texture-format", "half"}),
                    512, "16F", false},
        TextureCase{"EsChoosesHalf", with(pqView, {"--shader", "glsl-es-3.0"}), 2048, "16F", false},
        TextureCase{"EsOneChoosesHalf", with(pqView, {"--shader", "glsl-es-1.0"}), 2048, "16F",
                    false},
        TextureCase{"EsAskedForFloat",
                    with(pqView, {"--shader", "glsl-es-3.0", "--texture-format", "float"}), 2048,
                    "32F", true},
        TextureCase{"EsWider",
                    with(pqView, {"--shader", "glsl-es-3.0", "--texture-max-width", "8192"}), 8192,
                    "16F", false}),
    [](const auto& param) { return std::string(param.param.name); });

// The 16-bit table holds each value of the 32-bit one rounded to the nearest binary16.
TEST(ShaderLineTextures, HalfDataIsTheFloatDataRounded) {
    const auto table = [](const std::string& format) {
        const json line =
            test::bakeLine(with(pqView, {"--shader", "glsl-es-3.0", "--texture-format", format}));
        for (const json& t : line.at("textures"))
            if (t.at("filter") == "linear")
                return test::base64Decoded(t.at("data"));
        ADD_FAILURE() << "no linear table";
        return std::string{};
    };
    const std::vector<uint16_t> halves = test::littleEndian<uint16_t>(table("half"));
    const std::vector<float> floats = test::littleEndian<float>(table("float"));
    ASSERT_EQ(floats.size(), halves.size());
    ASSERT_GT(halves.size(), 0u);
    for (size_t i = 0; i < halves.size(); ++i) {
        const float full = floats[i];
        const float half = test::halfValue(halves[i]);
        // Half a unit in the last place of binary16: 2^-11 relative, or 2^-25 among subnormals.
        ASSERT_LE(std::abs(half - full), std::max(std::abs(full) * 0x1p-11f, 0x1p-25f))
            << "value " << i << ": " << full;
    }
}

// A 1D LUT whose 16-bit rounding a steep matrix after it magnifies past a code keeps 32-bit
// floats, naming the extension that filters them; alone, the same LUT goes as 16-bit floats.
TEST(ShaderLineTextures, EsKeepsFloatTablesWhereHalfWouldMoveACode) {
    const test::TempDir dir;
    test::writeFiles(
        dir.path(),
        {{"offset.cube", "LUT_1D_SIZE 2\n0.3 0.3 0.3\n1.3 1.3 1.3\n"},
         {"steep.ocio",
          "ocio_profile_version: 2.1\nsearch_path: .\n"
          "roles: {scene_linear: linear, default: linear}\n"
          "file_rules:\n  - !<Rule> {name: Default, colorspace: linear}\n"
          "displays:\n  Monitor:\n"
          "    - !<View> {name: Steep, colorspace: steep}\n"
          "    - !<View> {name: Gentle, colorspace: gentle}\n"
          "colorspaces:\n  - !<ColorSpace> {name: linear}\n"
          "  - !<ColorSpace>\n    name: gentle\n"
          "    from_scene_reference: !<FileTransform> {src: offset.cube, interpolation: linear}\n"
          "  - !<ColorSpace>\n    name: steep\n"
          "    from_scene_reference: !<GroupTransform> {children: [!<FileTransform> {src: "
          "offset.cube, interpolation: linear}, !<MatrixTransform> {matrix: [100, 0, 0, 0, 0, "
          "100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 1], offset: [-30, -30, -30, 0]}]}\n"}});
    const struct {
        const char* view;
        const char* format;
        json extensions;
    } cases[] = {
        {"Steep", "R32F", json::array({"OES_texture_float_linear"})},
        {"Gentle", "R16F", nullptr},
    };
    for (const auto& [view, format, extensions] : cases) {
        const json line = test::bakeLine({"--config", (dir / "steep.ocio").string(), "--src",
                                          "linear", "--view", view, "--shader", "glsl-es-3.0"});
        ASSERT_EQ(line.at("textures").size(), 1u) << view;
        const json& table = line.at("textures")[0];
        EXPECT_EQ(table.at("filter"), "linear") << view;
        EXPECT_EQ(table.at("format"), format) << view;
        EXPECT_EQ(table.value("requires", json()), extensions) << view;
    }
}

// Fragment shaders of the ES languages have no default float precision: the texts declare
// theirs first; the others' texts are the library's own.
TEST(ShaderLineText, EsTextsDeclareTheirPrecisions) {
    const struct {
        const char* language;
        const char* start;
    } cases[] = {
        {"glsl-es-3.0", "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                        "precision highp sampler3D;\n\n"},
        {"glsl-es-1.0",
         "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n\n"},
        {"glsl-4.0", "\n// Declaration of all textures"},
    };
    for (const auto& [language, start] : cases) {
        const json line = test::bakeLine({"--src", "ACEScg", "--shader", language});
        EXPECT_TRUE(line.at("shader").at("text").get<std::string>().starts_with(start)) << language;
    }
}

} // namespace
} // namespace huecast
