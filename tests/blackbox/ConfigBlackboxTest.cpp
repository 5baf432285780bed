// What huecast says about colour configurations (`config --json`, `convert --look`,
// `probe --config`, `--version`), checked against the colour library's own reading of the same
// configurations: its Python bindings (tests/support/config_reader.py) and its checker ociocheck.
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::errorLine;
using test::Pixels;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

const std::string sourceDir = HUECAST_SOURCE_DIR;
const std::string ocioLine =
    errorLine("ocio_error", "Check the config, source, look, display, and view.");

// Everything a configuration can hold: inactive colour spaces, displays and views, shared views
// (one resolving <USE_DISPLAY_NAME>), viewing rules by encoding and by colour space, aliases, a
// named transform (and an inactive one), looks with process spaces, UTF-8 names, a name with a
// quote and a backslash, a colour space whose file is missing (the library cannot tell whether it
// is linear), and displays whose default views show an interop id, none, and a scene space.
const char* const richConfig = R"yaml(ocio_profile_version: 2.5
name: "Rich \"test\" \\ config"
description: |
  Two lines:
  café ✓
search_path: luts
roles:
  scene_linear: lin_ap1
  default: lin_ap1
  color_timing: log_cs
  compositing_log: log_cs
  aces_interchange: ap0
  cie_xyz_d65_interchange: xyz_display
  data: raw
file_rules:
  - !<Rule> {name: Default, colorspace: lin_ap1}
viewing_rules:
  - !<Rule> {name: video-only, encodings: [sdr-video]}
  - !<Rule> {name: scene-spaces, colorspaces: [lin_ap1, log_cs]}
shared_views:
  - !<View> {name: Film, view_transform: film, display_colorspace: <USE_DISPLAY_NAME>, looks: warm, rule: scene-spaces, description: "Film for every display"}
  - !<View> {name: "ビュー", view_transform: film, display_colorspace: sRGB}
  - !<View> {name: Video, colorspace: video_cs, rule: video-only}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
    - !<View> {name: Direct, colorspace: cg, description: "by alias"}
    - !<Views> [Film, ビュー, Video]
  Écran:
    - !<View> {name: Plain, view_transform: film, display_colorspace: sRGB, looks: "+warm, -cool"}
    - !<Views> [Film]
  Dark:
    - !<View> {name: Raw, colorspace: raw}
    - !<Views> [Video]
active_displays: [sRGB, Écran]
active_views: [Film, Raw, ビュー, Plain, Video]
inactive_colorspaces: [old_cs, "old nt"]
looks:
  - !<Look>
    name: warm
    process_space: log_cs
    description: "Warm it up"
    transform: !<CDLTransform> {slope: [1.1, 1, 0.9]}
  - !<Look>
    name: cool
    process_space: lin_ap1
    transform: !<ExponentTransform> {value: [1.1, 1.0, 0.9, 1]}
view_transforms:
  - !<ViewTransform>
    name: film
    family: Film/Main
    categories: [file-io, working-space]
    description: "Scene to display"
    from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1]}
  - !<ViewTransform>
    name: disp_vt
    from_display_reference: !<MatrixTransform> {}
named_transforms:
  - !<NamedTransform>
    name: "utility curve"
    aliases: [curve, "曲線"]
    family: Utility
    categories: [basic]
    encoding: log
    description: "A named curve"
    transform: !<LogTransform> {base: 2}
  - !<NamedTransform>
    name: "old nt"
    inverse_transform: !<ExponentTransform> {value: [2, 2, 2, 1]}
colorspaces:
  - !<ColorSpace>
    name: lin_ap1
    aliases: [cg, ACEScg]
    family: Scene/Linear
    categories: [file-io, working-space]
    encoding: scene-linear
    interop_id: cg
    description: "The working space"
    to_scene_reference: !<MatrixTransform> {matrix: [0.695, 0.141, 0.164, 0, 0.045, 0.859, 0.096, 0, -0.006, 0.004, 1.002, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: ap0
    encoding: scene-linear
  - !<ColorSpace>
    name: log_cs
    encoding: log
    family: Scene/Log
    from_scene_reference: !<LogTransform> {base: 2}
  - !<ColorSpace>
    name: video_cs
    encoding: sdr-video
    from_scene_reference: !<ExponentTransform> {value: [2.4, 2.4, 2.4, 1], direction: inverse}
  - !<ColorSpace>
    name: raw
    isdata: true
    family: Utility
  - !<ColorSpace>
    name: old_cs
    to_scene_reference: !<MatrixTransform> {}
  - !<ColorSpace>
    name: "odd \"quoted\" \\ name"
    to_scene_reference: !<FileTransform> {src: missing.spi1d}
display_colorspaces:
  - !<ColorSpace>
    name: "Écran"
    description: "named after a display for <USE_DISPLAY_NAME>"
    from_display_reference: !<ExponentTransform> {value: [2.6, 2.6, 2.6, 1], direction: inverse}
  - !<ColorSpace>
    name: sRGB
    aliases: [srgb_rec709_display]
    encoding: sdr-video
    interop_id: srgb_rec709_display
    from_display_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1], direction: inverse}
  - !<ColorSpace>
    name: xyz_display
    encoding: display-linear
  - !<ColorSpace>
    name: Dark
    encoding: sdr-video
)yaml";

// The least a configuration can hold: empty lists and texts everywhere else, and no scene_linear
// role.
const char* const bareConfig = R"yaml(ocio_profile_version: 2.0
roles:
  default: plain
displays:
  Screen:
    - !<View> {name: Plain, colorspace: plain}
colorspaces:
  - !<ColorSpace>
    name: plain
)yaml";

// Files missing behind a view transform, a display colour space, a colour space, a look and a
// named transform (given only as an inverse), and a view naming no colour space at all, which
// also fails validation. Every display and view is active, as ociocheck checks only those.
const char* const brokenConfig = R"yaml(ocio_profile_version: 2.1
name: broken
search_path: luts
roles:
  scene_linear: linear
  default: linear
  color_timing: linear
  compositing_log: linear
displays:
  Monitor:
    - !<View> {name: Raw, colorspace: linear}
    - !<View> {name: Film, view_transform: film, display_colorspace: gamma}
    - !<View> {name: Lost, colorspace: nowhere}
  Projector:
    - !<View> {name: Cinema, view_transform: plain, display_colorspace: dci}
    - !<View> {name: Plate, colorspace: plate}
view_transforms:
  - !<ViewTransform>
    name: film
    from_scene_reference: !<FileTransform> {src: film.cube}
  - !<ViewTransform>
    name: plain
    from_scene_reference: !<MatrixTransform> {}
looks:
  - !<Look>
    name: warm
    process_space: linear
    transform: !<FileTransform> {src: warm.cdl}
  - !<Look>
    name: cool
    process_space: linear
    transform: !<ExponentTransform> {value: [1.1, 1, 0.9, 1]}
named_transforms:
  - !<NamedTransform>
    name: curve
    inverse_transform: !<FileTransform> {src: curve.spi1d}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: plate
    to_scene_reference: !<FileTransform> {src: plate.spi1d}
display_colorspaces:
  - !<ColorSpace>
    name: gamma
    from_display_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1], direction: inverse}
  - !<ColorSpace>
    name: dci
    from_display_reference: !<FileTransform> {src: dci.spi3d}
)yaml";

// Two looks in different process spaces, so that their order and their spaces both show in the
// pixels, and a file rule for plates.
const char* const lookConfig = R"yaml(ocio_profile_version: 2.1
name: looks
roles:
  scene_linear: linear
  default: linear
  color_timing: plate_log
  compositing_log: plate_log
file_rules:
  - !<Rule> {name: plates, colorspace: plate_log, pattern: "*plate*", extension: png}
  - !<Rule> {name: Default, colorspace: linear}
displays:
  Monitor:
    - !<View> {name: Gamma, view_transform: tone, display_colorspace: gamma_display}
looks:
  - !<Look>
    name: grade
    process_space: plate_log
    transform: !<CDLTransform> {slope: [1.2, 1, 0.8], offset: [0.02, 0, -0.01], power: [1.1, 1, 0.9], sat: 0.8}
  - !<Look>
    name: bright
    process_space: linear
    transform: !<ExponentTransform> {value: [0.8, 0.9, 1.25, 1]}
view_transforms:
  - !<ViewTransform>
    name: tone
    from_scene_reference: !<MatrixTransform> {matrix: [0.8, 0.1, 0.05, 0, 0.05, 0.85, 0.05, 0, 0.02, 0.08, 0.75, 0, 0, 0, 0, 1]}
display_colorspaces:
  - !<ColorSpace>
    name: gamma_display
    from_display_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1], direction: inverse}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: plate_log
    from_scene_reference: !<LogAffineTransform> {base: 2, log_side_slope: 0.1, log_side_offset: 0.7}
)yaml";

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

// tests/support/config_reader.py with args. Status 0: it agrees, 1: it does not (its output
// says where), anything else: the reading itself failed.
ProcessResult runReader(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"python3", sourceDir + "/tests/support/config_reader.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.timeLimit = std::chrono::seconds(120);
    return test::runProgram(argv, options);
}

void expectReaderAgrees(const std::vector<std::string>& args) {
    const ProcessResult r = runReader(args);
    EXPECT_EQ(r.status, 0) << "config_reader.py " << joined(args) << "\n" << r.out << r.err;
}

// Runs huecast with args, expects one successful line and keeps it in a new file of dir.
std::string lineFile(const TempDir& dir, const std::vector<std::string>& args,
                     std::string* line = nullptr) {
    ProcessOptions options;
    options.timeLimit = std::chrono::seconds(120);
    const ProcessResult r = runHuecast(args, options);
    EXPECT_EQ(r.status, 0) << joined(args) << ": " << r.err;
    EXPECT_EQ(r.err, "") << joined(args);
    static int count = 0;
    const std::string path = (dir / ("line." + std::to_string(++count))).string();
    test::writeText(path, r.out);
    if (line)
        *line = r.out;
    return path;
}

// `config --json --config uri` with options (--colorspace, --check) against the library's
// reading of uri; an empty uri leaves --config out and reads the default configuration.
void expectSameAsLibrary(const TempDir& dir, const std::string& uri,
                         const std::vector<std::string>& options = {},
                         std::string* line = nullptr) {
    std::vector<std::string> args{"config", "--json"};
    if (!uri.empty())
        args.insert(args.end(), {"--config", uri});
    args.insert(args.end(), options.begin(), options.end());
    const std::string file = lineFile(dir, args, line);
    std::vector<std::string> read{"describe", uri.empty() ? "ocio://studio-config-latest" : uri};
    read.insert(read.end(), options.begin(), options.end());
    read.push_back(file);
    SCOPED_TRACE(joined(args));
    expectReaderAgrees(read);
}

std::string writeConfig(const TempDir& dir, const std::string& name, const char* text) {
    const std::string path = (dir / name).string();
    test::writeText(path, text);
    return path;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ConfigBlackbox, EveryBuiltinConfigMatchesTheLibraryAndHasNoProblems) {
    const ProcessResult listed = runReader({"builtins"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> uris = linesOf(listed.out);
    ASSERT_FALSE(uris.empty());
    // The library's name for its default, and no --config at all.
    uris.push_back("ocio://default");
    uris.push_back("");
    TempDir dir;
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri);
        std::string line;
        expectSameAsLibrary(dir, uri, {"--colorspace", "ACEScg", "--check"}, &line);
        EXPECT_NE(line.find(",\"problems\":[],\"convertDefaults\":"), std::string::npos) << line;
    }
}

TEST(ConfigBlackbox, OwnConfigsMatchTheLibrary) {
    TempDir dir;
    // A path with a space and a non-ASCII character.
    const std::string rich = writeConfig(dir, "réglages riches.ocio", richConfig);
    expectSameAsLibrary(dir, rich);
    expectSameAsLibrary(dir, rich, {"--check"});
    expectSameAsLibrary(dir, writeConfig(dir, "bare.ocio", bareConfig));
}

// Views are checked from the scene_linear role; the bare configuration has none, so the library
// cannot build any view from it and says so for each.
TEST(ConfigBlackbox, CheckOfAConfigWithoutSceneLinearMatchesTheLibrary) {
    TempDir dir;
    expectSameAsLibrary(dir, writeConfig(dir, "bare.ocio", bareConfig), {"--check"});
}

TEST(ConfigBlackbox, ViewsForAColorSpaceMatchTheLibrary) {
    TempDir dir;
    const std::string rich = writeConfig(dir, "rich.ocio", richConfig);
    // A canonical name, an alias, a role, spaces chosen by a viewing rule's encoding and not, a
    // display colour space with a UTF-8 name, and the name with a quote and a backslash.
    for (const std::string name :
         {"lin_ap1", "cg", "scene_linear", "video_cs", "raw", "Écran", "odd \"quoted\" \\ name"}) {
        SCOPED_TRACE(name);
        expectSameAsLibrary(dir, rich, {"--colorspace", name});
    }
    std::string line;
    expectSameAsLibrary(dir, rich, {"--colorspace", "ACEScg"}, &line);
    EXPECT_NE(line.find(R"("forColorSpace":{"colorSpace":"lin_ap1",)"), std::string::npos) << line;
}

TEST(ConfigBlackbox, RefusalsAndUnusableNames) {
    TempDir dir;
    const std::string rich = writeConfig(dir, "rich.ocio", richConfig);
    const std::string garbage = writeConfig(dir, "garbage.ocio", "ocio_profile_version: [\n");
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {{"config", "--json", "--config", rich, "--colorspace", "No Such Space"}, ocioLine, 4},
        {{"config", "--json", "--colorspace", "No Such Space"}, ocioLine, 4},
        {{"config", "--json", "--config", (dir / "missing.ocio").string()}, ocioLine, 4},
        {{"config", "--json", "--config", garbage, "--check"}, ocioLine, 4},
        {{"config", "--json", "--config", "ocio://no-such-config"}, ocioLine, 4},
        {{"config"}, errorLine("bad_arguments", "Specify --json for config."), 2},
        {{"config", "--check", "--config", rich},
         errorLine("bad_arguments", "Specify --json for config."),
         2},
        {{"config", "--json", "--bogus", "x"},
         errorLine("bad_arguments", "Unknown config option."),
         2},
        {{"config", "--json", "--input", rich},
         errorLine("bad_arguments", "Unknown config option."),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ProcessResult r = runHuecast(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST(ConfigBlackbox, CheckReportsWhatOciocheckReports) {
    TempDir dir;
    const std::string broken = writeConfig(dir, "broken.ocio", brokenConfig);
    std::string line;
    // In the library's order, with its messages...
    expectSameAsLibrary(dir, broken, {"--check"}, &line);
    // ...and the same items and messages as the library's own checker.
    test::writeText((dir / "checked").string(), line);
    expectReaderAgrees({"ociocheck", broken, (dir / "checked").string()});
    for (const char* kind : {"config", "view", "colorSpace", "look", "namedTransform"})
        EXPECT_NE(line.find(std::string("{\"kind\":\"") + kind + "\""), std::string::npos)
            << kind << " in " << line;

    // Problems are reported only when asked for; the configuration still loads.
    std::string unchecked;
    expectSameAsLibrary(dir, broken, {}, &unchecked);
    EXPECT_NE(unchecked.find(",\"problems\":null,\"convertDefaults\":"), std::string::npos)
        << unchecked;
}

// The planar G, B, R float32 layout of --stdin-float.
std::string planarGbr(const Pixels& pixels) {
    const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
    std::string bytes(3 * count * sizeof(float), '\0');
    char* out = bytes.data();
    for (const int channel : {1, 2, 0})
        for (size_t i = 0; i < count; ++i, out += sizeof(float))
            std::memcpy(out, &pixels.rgb[3 * i + static_cast<size_t>(channel)], sizeof(float));
    return bytes;
}

std::vector<float> exrPixels(const std::string& path) {
    std::vector<float> rgb;
    auto in = OIIO::ImageInput::open(path);
    EXPECT_TRUE(in) << path << ": " << OIIO::geterror();
    if (!in)
        return rgb;
    EXPECT_EQ(in->spec().nchannels, 3);
    rgb.resize(static_cast<size_t>(in->spec().image_pixels()) * 3);
    EXPECT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, rgb.data())) << in->geterror();
    return rgb;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

TEST(ConfigBlackbox, ConvertAppliesLooksInTheSourceSpaceBeforeTheView) {
    TempDir dir;
    const std::string config = writeConfig(dir, "looks.ocio", lookConfig);
    const Pixels frame = test::noise(5, 3, 7, 0.05f, 0.9f);
    const std::string input = planarGbr(frame);
    test::writeText((dir / "frame.gbrpf32").string(), input);

    // No look, each look alone, and both in either order: every one must give other pixels.
    const std::vector<std::string> looks{"", "grade", "bright", "grade,bright", "bright,grade"};
    std::vector<std::vector<float>> outputs;
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE("looks \"" + looks[i] + "\"");
        const std::string out = (dir / ("out" + std::to_string(i))).string();
        std::vector<std::string> args{"convert",   "--stdin-float", "5x3",     "--frames",
                                      "1",         "--config",      config,    "--src",
                                      "plate_log", "--display",     "Monitor", "--view",
                                      "Gamma",     "--out-float",   out};
        if (!looks[i].empty())
            args.insert(args.end(), {"--look", looks[i]});
        ProcessOptions options;
        options.input = input;
        const ProcessResult r = runHuecast(args, options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        outputs.push_back(exrPixels(out + "/frame.0.exr"));

        const std::string expected = (dir / ("expected" + std::to_string(i))).string();
        const ProcessResult reader =
            runReader({"look-pixels", config, "plate_log", "Monitor", "Gamma", looks[i], "5", "3",
                       (dir / "frame.gbrpf32").string(), expected});
        ASSERT_EQ(reader.status, 0) << reader.out << reader.err;
        const std::string bytes = test::readBytes(expected);
        std::vector<float> want(bytes.size() / sizeof(float));
        std::memcpy(want.data(), bytes.data(), want.size() * sizeof(float));
        ASSERT_EQ(outputs.back().size(), want.size());
        for (size_t v = 0; v < want.size(); ++v)
            EXPECT_NEAR(outputs.back()[v], want[v], 1e-5f) << "float " << v;
    }
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            EXPECT_GT(largestDifference(outputs[i], outputs[j]), 1e-3f)
                << "\"" << looks[i] << "\" and \"" << looks[j] << "\"";

    ProcessOptions options;
    options.input = input;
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

// The probe line with its hint members left out.
std::string withoutHint(const std::string& line) {
    static const std::regex hint(
        R"re("colorSpaceHint":(null|"[^"]*"),"hintSource":(null|"[^"]*"),)re");
    EXPECT_TRUE(std::regex_search(line, hint)) << line;
    return std::regex_replace(line, hint, "");
}

TEST(ConfigBlackbox, ProbeTakesFileRulesFromTheGivenConfig) {
    TempDir dir;
    const std::string config = writeConfig(dir, "looks.ocio", lookConfig);
    const std::string plate = (dir / "shot_plate_v1.png").string();
    const std::string other = (dir / "shot_v1.png").string();
    for (const std::string& path : {plate, other})
        test::writeImage(path, test::rgbSpec(3, 2, OIIO::TypeDesc::UINT8));

    const ProcessResult rulePlate = runReader({"file-rule", config, plate});
    const ProcessResult ruleOther = runReader({"file-rule", config, other});
    ASSERT_EQ(rulePlate.status, 0) << rulePlate.err;
    ASSERT_EQ(ruleOther.status, 0) << ruleOther.err;
    ASSERT_EQ(rulePlate.out, "plate_log\n");
    ASSERT_EQ(ruleOther.out, ""); // only the default rule matches

    const auto probe = [](const std::vector<std::string>& args) {
        const ProcessResult r = runHuecast(args);
        EXPECT_EQ(r.status, 0) << joined(args) << ": " << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    };
    const std::string plateWithConfig = probe({"probe", plate, "--json", "--config", config});
    const std::string otherWithConfig = probe({"probe", other, "--config", config, "--json"});
    const std::string plateAlone = probe({"probe", plate, "--json"});
    const std::string otherAlone = probe({"probe", other, "--json"});

    EXPECT_NE(plateWithConfig.find(R"("colorSpaceHint":"plate_log","hintSource":"file_rules")"),
              std::string::npos)
        << plateWithConfig;
    // The file holds no colour space of this config, and no rule but the default matches.
    EXPECT_NE(otherWithConfig.find(R"("colorSpaceHint":null,"hintSource":null)"), std::string::npos)
        << otherWithConfig;
    // Only the hint depends on the config.
    EXPECT_EQ(withoutHint(plateWithConfig), withoutHint(plateAlone));
    // Without --config the default config decides, which has no rule for plates.
    EXPECT_EQ(plateAlone, otherAlone);
    EXPECT_EQ(plateAlone.find("plate_log"), std::string::npos) << plateAlone;

    const ProcessResult missing =
        runHuecast({"probe", plate, "--json", "--config", (dir / "missing.ocio").string()});
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.err, ocioLine);
    EXPECT_EQ(missing.out, "");
}

TEST(ConfigBlackbox, VersionLineNamesTheLoadedLibraries) {
    TempDir dir;
    const std::string file = lineFile(dir, {"--version"});
    expectReaderAgrees({"version", sourceDir + "/CMakeLists.txt", file});
}

TEST(ConfigBlackbox, LinesAreValidAgainstTheirSchemas) {
    TempDir dir;
    const std::string rich = writeConfig(dir, "rich.ocio", richConfig);
    const std::string broken = writeConfig(dir, "broken.ocio", brokenConfig);
    std::vector<std::string> lines(4);
    lineFile(dir, {"config", "--json"}, &lines[0]);
    lineFile(dir, {"config", "--json", "--config", rich, "--colorspace", "cg"}, &lines[1]);
    lineFile(dir, {"config", "--json", "--config", broken, "--check"}, &lines[2]);
    lineFile(dir, {"config", "--json", "--config", writeConfig(dir, "bare.ocio", bareConfig)},
             &lines[3]);
    // Changes the schema must refuse: a wrong type, a member left out, a kind it does not know.
    std::vector<std::string> outputs = lines;
    const auto mutated = [&](const std::string& line, const std::string& from,
                             const std::string& to) {
        const size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from; // else the case would test nothing
        std::string copy = line;
        outputs.push_back(at == std::string::npos ? line : copy.replace(at, from.size(), to));
    };
    mutated(lines[1], R"("isLinear":null)", R"("isLinear":"unknown")");
    mutated(lines[1], R"("referenceSpace":"display")", R"("referenceSpace":"screen")");
    mutated(lines[1], R"("shared":true,)", "");
    mutated(lines[2], R"("kind":"look")", R"("kind":"lut")");
    mutated(lines[2], R"("display":null,)", "");
    const std::vector<std::string> found = test::schemaVerdicts("config", outputs);
    ASSERT_EQ(found.size(), outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (i < lines.size())
            EXPECT_EQ(found[i], "valid") << outputs[i];
        else
            EXPECT_TRUE(found[i].starts_with("invalid: ")) << outputs[i];
    }

    std::string version;
    lineFile(dir, {"--version"}, &version);
    EXPECT_EQ(test::schemaVerdicts("version", {version}), std::vector<std::string>{"valid"});
}

} // namespace
} // namespace huecast
