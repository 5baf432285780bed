// What `config --json` says about colour configurations, checked against the colour library's
// own reading of the same configurations: its Python bindings (tests/support/config_reader.py)
// and its checker ociocheck.
#include "ConfigReader.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace huecast {
namespace {

using test::commandText;
using test::errorLine;
using test::expectConfigReaderAgrees;
using test::ProcessResult;
using test::runConfigReader;
using test::runHuecast;
using test::TempDir;
using test::writeConfig;

const std::string ocioLine =
    errorLine("ocio_error", "Check the config, source, look, display, and view.");

// Everything a configuration can hold: inactive colour spaces, displays and views, shared views
// (one resolving <USE_DISPLAY_NAME>), viewing rules by encoding and by colour space, aliases, a
// named transform (and an inactive one), looks with process spaces, UTF-8 names, a name with a
// quote and a backslash, a colour space whose file is missing (the library cannot tell whether it
// is linear), and displays whose default views show an interop id (on a space that is what its id
// says), none, and a scene space.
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
    from_display_reference: !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_sRGB"}
  - !<ColorSpace>
    name: xyz_display
    encoding: display-linear
  - !<ColorSpace>
    name: Dark
    encoding: sdr-video
)yaml";

// The least a configuration can hold: empty lists and texts everywhere else, and no scene_linear
// role.
const std::string bareConfig = test::fixturePath("bare.ocio");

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

// `config --json --config uri` with options (--colorspace, --check) against the library's
// reading of uri; an empty uri leaves --config out and reads the default configuration.
void expectSameAsLibrary(const TempDir& dir, const std::string& uri,
                         const std::vector<std::string>& options = {},
                         std::string* line = nullptr) {
    std::vector<std::string> args{"config", "--json"};
    if (!uri.empty())
        args.insert(args.end(), {"--config", uri});
    args.insert(args.end(), options.begin(), options.end());
    const std::string file = test::huecastLineFile(dir, args, line);
    std::vector<std::string> read{"describe", uri.empty() ? "ocio://studio-config-latest" : uri};
    read.insert(read.end(), options.begin(), options.end());
    read.push_back(file);
    SCOPED_TRACE(commandText(args));
    expectConfigReaderAgrees(read);
}

TEST(ConfigBlackbox, EveryBuiltinConfigMatchesTheLibraryAndHasNoProblems) {
    const ProcessResult listed = runConfigReader({"builtins"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> uris = test::linesOf(listed.out);
    ASSERT_FALSE(uris.empty());
    // The library's name for its default, and no --config at all.
    uris.push_back("ocio://default");
    uris.push_back("");
    TempDir dir;
    const std::vector<std::string> options{"--colorspace", "ACEScg", "--check"};
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri);
        std::string line;
        expectSameAsLibrary(dir, uri, options, &line);
        EXPECT_NE(line.find(",\"problems\":[],\"convertDefaults\":"), std::string::npos) << line;
    }
}

TEST(ConfigBlackbox, OwnConfigsMatchTheLibrary) {
    TempDir dir;
    // A path with a space and a non-ASCII character.
    const std::string rich = writeConfig(dir, "réglages riches.ocio", richConfig);
    expectSameAsLibrary(dir, rich);
    expectSameAsLibrary(dir, rich, {"--check"});
    expectSameAsLibrary(dir, bareConfig);
}

// Views are checked from the scene_linear role; the bare configuration has none, so the library
// cannot build any view from it and says so for each.
TEST(ConfigBlackbox, CheckOfAConfigWithoutSceneLinearMatchesTheLibrary) {
    TempDir dir;
    expectSameAsLibrary(dir, bareConfig, {"--check"});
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
    const std::vector<std::string> alias{"--colorspace", "ACEScg"};
    expectSameAsLibrary(dir, rich, alias, &line);
    EXPECT_NE(line.find(R"("forColorSpace":{"colorSpace":"lin_ap1",)"), std::string::npos) << line;
}

TEST(ConfigBlackbox, RefusalsAndUnusableNames) {
    TempDir dir;
    const std::string rich = writeConfig(dir, "rich.ocio", richConfig);
    const std::string garbage = test::fixturePath("garbage.ocio");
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
        SCOPED_TRACE(commandText(c.args));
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
    expectConfigReaderAgrees({"ociocheck", broken, (dir / "checked").string()});
    for (const char* kind : {"config", "view", "colorSpace", "look", "namedTransform"})
        EXPECT_NE(line.find(std::string("{\"kind\":\"") + kind + "\""), std::string::npos)
            << kind << " in " << line;

    // Problems are reported only when asked for; the configuration still loads.
    std::string unchecked;
    expectSameAsLibrary(dir, broken, {}, &unchecked);
    EXPECT_NE(unchecked.find(",\"problems\":null,\"convertDefaults\":"), std::string::npos)
        << unchecked;
}

TEST(ConfigBlackbox, LinesAreValidAgainstTheirSchemas) {
    TempDir dir;
    const std::string rich = writeConfig(dir, "rich.ocio", richConfig);
    const std::string broken = writeConfig(dir, "broken.ocio", brokenConfig);
    std::vector<std::string> lines(4);
    test::huecastLineFile(dir, {"config", "--json"}, &lines[0]);
    test::huecastLineFile(dir, {"config", "--json", "--config", rich, "--colorspace", "cg"},
                          &lines[1]);
    test::huecastLineFile(dir, {"config", "--json", "--config", broken, "--check"}, &lines[2]);
    test::huecastLineFile(dir, {"config", "--json", "--config", bareConfig}, &lines[3]);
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
}

} // namespace
} // namespace huecast
