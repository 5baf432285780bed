// The built binary's probe line for real files, its hint from a given configuration's file rules
// (against the library's Python bindings, tests/support/config_reader.py), and its one error line
// for inputs it cannot use.
#include "Blackbox.h"
#include "ConfigReader.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <OpenColorIO/OpenColorIO.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

using test::commandText;
using test::errorLine;
using test::probe;
using test::ProcessResult;
using test::rgbSpec;
using test::runHuecast;
using test::TempDir;
using TD = OIIO::TypeDesc;

// Names the built-in default configuration gives the interop identifiers these files carry.
const std::string acesCg = "ACEScg";                           // lin_ap1_scene
// The trailing comments pair each name with the identifier that the first test looks up to confirm
// it.
const std::string aces2065 = "ACES2065-1";                     // lin_ap0_scene
const std::string linearRec709 = "Linear Rec.709 (sRGB)";      // lin_rec709_scene
const std::string srgbDisplay = "sRGB - Display";              // srgb_rec709_display
const std::string srgbEncoded = "sRGB Encoded Rec.709 (sRGB)"; // srgb_rec709_scene

// Guards the name constants above. The configuration alias follows the linked library, so a
// renamed colour space fails here with its identifier, which tells a naming change apart from a
// wrong hint in the later tests.
TEST(ProbeBlackbox, DefaultConfigurationNamesTheIdentifiersAsExpected) {
    const OCIO::ConstConfigRcPtr config =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    const std::pair<const char*, std::string> names[] = {{"lin_ap1_scene", acesCg},
                                                         {"lin_ap0_scene", aces2065},
                                                         {"lin_rec709_scene", linearRec709},
                                                         {"srgb_rec709_display", srgbDisplay},
                                                         {"srgb_rec709_scene", srgbEncoded}};
    for (const auto& [id, name] : names) {
        const OCIO::ConstColorSpaceRcPtr space = config->findColorSpaceForID(id);
        // Stops before the dereference below, since a lookup that finds nothing gives a null
        // pointer.
        ASSERT_TRUE(space) << id;
        EXPECT_EQ(space->getName(), name) << id;
    }
}

// Success means a normal exit, silence on stderr and a stdout that equals the line byte for byte,
// final newline included. The signal is checked apart from the status so that a crash shows up as
// one.
void expectReport(const ProcessResult& r, const std::string& line) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, line);
}

// The counterpart of expectReport: stdout must stay empty, so a report that was partly printed
// before the error also fails.
void expectFailure(const ProcessResult& r, const char* code, const char* message, int status) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.err, errorLine(code, message));
    EXPECT_EQ(r.out, "");
}

// Compact JSON in a fixed key order, because the result is compared as text and not parsed.
// window(1, -1, 2, 3) gives {"x":1,"y":-1,"width":2,"height":3}.
std::string window(int x, int y, int width, int height) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
}

// Both windows at the origin with the same size.
std::string sameWindows(int width, int height) {
    // The leading width and height are those of the display window. They equal the data window's
    // only because both windows match here; the tests with differing windows spell this part out
    // themselves.
    return "\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
           ",\"displayWindow\":" + window(0, 0, width, height) +
           ",\"dataWindow\":" + window(0, 0, width, height);
}

// Nothing is escaped here, so the names passed in must hold no quotes or backslashes.
std::string hinted(const std::string& space, const std::string& source) {
    return "\"colorSpaceHint\":\"" + space + "\",\"hintSource\":\"" + source + "\"";
}
// Without a hint both members are still printed, as bare null and not as empty strings.
const std::string noHint = "\"colorSpaceHint\":null,\"hintSource\":null";
// A single file counts as one frame numbered 0.
const std::string singleFile = "\"first\":0,\"last\":0,\"count\":1";
// Channels without a layer prefix are reported under the name RGBA even when the file has no alpha
// channel.
const std::string rgbLayer = R"({"name":"RGBA","channels":["R","G","B"]})";

// Builds the whole expected line. The windows, frames and hint arguments are bare members without
// outer braces, while layers is a comma-separated run of complete objects that gets its brackets
// here. The aspect is passed as text so that a test fixes its printed form, such as 0.9 for the
// float 0.9f.
std::string reportLine(const std::string& windows, const std::string& frames,
                       const std::string& layers, int bitDepth, const std::string& hint,
                       const std::string& aspect = "1") {
    return "{" + windows + ",\"frames\":{" + frames + "},\"layers\":[" + layers +
           "],\"bitDepth\":" + std::to_string(bitDepth) + "," + hint +
           ",\"pixelAspect\":" + aspect + "}\n";
}

TEST(ProbeBlackbox, SinglePartExrWithInteropId) {
    TempDir dir;
    const std::string path = (dir / "shot.exr").string();
    OIIO::ImageSpec spec = rgbSpec(4, 3, TD::HALF, {"R", "G", "B", "A"});
    spec.attribute("colorInteropID", "lin_ap1_scene");
    // This value has no exact float form. The report must still print 1.0925 and not the longer
    // digits that the stored float has when widened to double.
    spec.attribute("PixelAspectRatio", 1.0925f);
    test::writeImage(path, spec);
    // The line is written out in full here instead of through reportLine, so the member order and
    // punctuation are pinned independently of the helpers the other tests share.
    expectReport(
        probe(path),
        R"({"width":4,"height":3,"displayWindow":{"x":0,"y":0,"width":4,"height":3},)"
        R"("dataWindow":{"x":0,"y":0,"width":4,"height":3},"frames":{"first":0,"last":0,)"
        R"("count":1},"layers":[{"name":"RGBA","channels":["R","G","B","A"]}],"bitDepth":16,)"
        R"("colorSpaceHint":"ACEScg","hintSource":"colorInteropID","pixelAspect":1.0925})"
        "\n");
}

TEST(ProbeBlackbox, MultiPartExrListsAllPartsAndDescribesTheSelectedOne) {
    TempDir dir;
    const std::string path = (dir / "parts.exr").string();
    // Part 0 holds no colour layer, so the default layer is in part 1, whose data window,
    // pixel type and interop identifier differ from part 0's.
    OIIO::ImageSpec depth = rgbSpec(4, 4, TD::FLOAT, {"Z"});
    depth.attribute("oiio:subimagename", "depth");
    depth.attribute("colorInteropID", "lin_ap0_scene");
    // The prefixed channels form a second layer in the same part. Its expected name joins the part
    // name and the prefix, beauty.spec, while its channels keep their full names.
    OIIO::ImageSpec beauty = rgbSpec(2, 3, TD::HALF, {"R", "G", "B", "spec.R", "spec.G", "spec.B"});
    beauty.x = 1;
    beauty.y = -1;
    // The parts of one OpenEXR file share a display window, so this part takes the 4 x 4 of the
    // depth part although its own data is only 2 x 3.
    beauty.full_width = beauty.full_height = 4;
    beauty.attribute("oiio:subimagename", "beauty");
    beauty.attribute("colorInteropID", "lin_ap1_scene");
    test::writeImages(path, {depth, beauty});
    // The layers of both parts are listed, but the data window, bit depth and hint come from part
    // 1. Describing part 0 instead would give a 4 x 4 data window, 32 bits and ACES2065-1.
    expectReport(probe(path),
                 reportLine("\"width\":4,\"height\":4,\"displayWindow\":" + window(0, 0, 4, 4) +
                                ",\"dataWindow\":" + window(1, -1, 2, 3),
                            singleFile,
                            R"({"name":"depth","channels":["Z"]},)"
                            R"({"name":"beauty","channels":["R","G","B"]},)"
                            R"({"name":"beauty.spec","channels":["spec.R","spec.G","spec.B"]})",
                            16, hinted(acesCg, "colorInteropID")));
}

TEST(ProbeBlackbox, DataWindowSmallerAndLargerThanTheDisplayWindow) {
    TempDir dir;
    struct WindowCase {
        const char* name;
        int x, y, width, height, fullWidth, fullHeight;
        float aspect;
        const char* aspectText;
    };
    // The first data window covers x -1 to 0 and y -2 to -1, so it is smaller than the 6 x 4
    // display window but starts outside it. The second covers x -3 to 5 and y -1 to 5 and encloses
    // the 4 x 3 display window. Negative origins must come through with their sign.
    for (const WindowCase& c : {WindowCase{"inside.exr", -1, -2, 2, 2, 6, 4, 1.0f, "1"},
                                WindowCase{"outside.exr", -3, -1, 9, 7, 4, 3, 0.9f, "0.9"}}) {
        SCOPED_TRACE(c.name);
        OIIO::ImageSpec spec = rgbSpec(c.width, c.height, TD::FLOAT);
        spec.x = c.x;
        spec.y = c.y;
        // The reported width and height follow these display sizes, not the size of the stored
        // pixels: 6 x 4 for the first case although only 2 x 2 pixels are written.
        spec.full_width = c.fullWidth;
        spec.full_height = c.fullHeight;
        spec.attribute("PixelAspectRatio", c.aspect);
        const std::string path = (dir / c.name).string();
        test::writeImage(path, spec);
        // The default configuration's pattern "*" rule for OpenEXR gives no hint.
        expectReport(probe(path),
                     reportLine("\"width\":" + std::to_string(c.fullWidth) + ",\"height\":" +
                                    std::to_string(c.fullHeight) + ",\"displayWindow\":" +
                                    window(0, 0, c.fullWidth, c.fullHeight) +
                                    ",\"dataWindow\":" + window(c.x, c.y, c.width, c.height),
                                singleFile, rgbLayer, 32, noHint, c.aspectText));
    }
}

TEST(ProbeBlackbox, ExrChromaticitiesAndOddLayerNames) {
    TempDir dir;
    const std::string path = (dir / "odd.exr").string();
    // Holds a quote, a backslash and a tab, the three kinds of character that JSON needs escaped.
    const std::string layer = "q\"b\\s\tt";
    OIIO::ImageSpec spec = rgbSpec(2, 2, TD::HALF, {layer + ".R", layer + ".G", layer + ".B"});
    // Four x, y pairs in the order OpenEXR uses: red, green, blue, white. The file gets no interop
    // identifier, so these values alone must lead to the ACES2065-1 hint.
    const float ap0[8] = {0.7347f, 0.2653f, 0.0f, 1.0f, 0.0001f, -0.077f, 0.32168f, 0.33767f};
    spec.attribute("chromaticities", TD(TD::FLOAT, 8), ap0);
    test::writeImage(path, spec);
    const std::string quoted = R"(q\"b\\s\u0009t)";
    expectReport(probe(path), reportLine(sameWindows(2, 2), singleFile,
                                         "{\"name\":\"" + quoted + "\",\"channels\":[\"" + quoted +
                                             ".R\",\"" + quoted + ".G\",\"" + quoted + ".B\"]}",
                                         16, hinted(aces2065, "chromaticities")));
}

// A fixture whose reader metadata is checked, so the expected hint follows from the file.
void writeChecked(const std::string& path, const OIIO::ImageSpec& spec,
                  const std::string& readerColorSpace) {
    // A failed ASSERT below leaves only this function, so the caller still goes on to probe the
    // file.
    test::writeImage(path, spec);
    auto input = OIIO::ImageInput::open(path);
    ASSERT_TRUE(input) << path;
    // The empty default stands for a reader that sets no colour space, which is how a case
    // expresses missing metadata.
    EXPECT_EQ(input->spec().get_string_attribute("oiio:ColorSpace", ""), readerColorSpace);
}

TEST(ProbeBlackbox, OtherFormatsGetTheirFormatSpecificHints) {
    TempDir dir;
    struct FormatCase {
        const char* name;
        TD type;
        const char* colorSpace; // written into the file, when not null
        int bitsPerSample;      // written into the file, when not 0
        const char* readerColorSpace;
        int bitDepth;
        std::string hint;
    };
    // The hint depends on format and sample type as well as metadata: the same srgb_rec709_scene
    // tag gives a hint in the 16-bit TIFF and none in the float one. The expected bit depth is the
    // stored one, so linear.dpx, written from 16-bit samples at 10 bits each, reports 10. The
    // reader gives the HDR and PNG files a colour space although the test writes none into them.
    const FormatCase cases[] = {
        // No colour-space metadata in an integer TIFF: the sRGB display default.
        {"int.tif", TD::UINT8, nullptr, 0, "", 8, hinted(srgbDisplay, "integer TIFF")},
        {"int16.tif", TD::UINT16, "srgb_rec709_scene", 0, "srgb_rec709_scene", 16,
         hinted(srgbEncoded, "oiio:ColorSpace")},
        // A float TIFF's metadata is ignored and only the default rule matches.
        {"float.tif", TD::FLOAT, "srgb_rec709_scene", 0, "srgb_rec709_scene", 32, noHint},
        {"image.hdr", TD::FLOAT, nullptr, 0, "lin_rec709_scene", 32, hinted(linearRec709, "RGBE")},
        {"linear.dpx", TD::UINT16, "lin_rec709_scene", 10, "lin_rec709_scene", 10,
         hinted(linearRec709, "dpx:Transfer")},
        {"plain.dpx", TD::UINT8, nullptr, 0, "", 8, noHint},
        {"image.png", TD::UINT16, nullptr, 0, "srgb_rec709_scene", 16,
         hinted(srgbEncoded, "oiio:ColorSpace")},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        OIIO::ImageSpec spec = rgbSpec(3, 2, c.type);
        // A null or zero entry leaves the attribute unset instead of writing an empty value, so
        // those cases really test its absence.
        if (c.colorSpace)
            spec.attribute("oiio:ColorSpace", c.colorSpace);
        if (c.bitsPerSample)
            spec.attribute("oiio:BitsPerSample", c.bitsPerSample);
        const std::string path = (dir / c.name).string();
        // Runs before the probe so that a change in the image library's reader shows up as a wrong
        // fixture and not only as a wrong hint.
        writeChecked(path, spec, c.readerColorSpace);
        expectReport(probe(path),
                     reportLine(sameWindows(3, 2), singleFile, rgbLayer, c.bitDepth, c.hint));
    }
}

TEST(ProbeBlackbox, NumberedSequenceReportsItsFrames) {
    TempDir dir;
    // Frame 1004 is left out on purpose; the range checks below depend on that gap.
    for (const int frame : {1001, 1002, 1003, 1005})
        test::writeImage((dir / ("shot." + std::to_string(frame) + ".exr")).string(),
                         rgbSpec(2, 2));
    const std::string pattern = (dir / "shot.%04d.exr").string();
    // Every frame is written alike, so only the frames member differs between the expected lines.
    const auto line = [](const std::string& frames) {
        return reportLine(sameWindows(2, 2), frames, rgbLayer, 16, noHint);
    };
    // Without a range probe accepts the gap and counts the files it found.
    expectReport(probe(pattern), line("\"first\":1001,\"last\":1005,\"count\":4"));
    // With a range the report describes the selected frames only, so files 1001 and 1005 no longer
    // count.
    expectReport(probe(pattern, {"--first", "1002", "--last", "1003"}),
                 line("\"first\":1002,\"last\":1003,\"count\":2"));
    // A range of one frame is valid, and the two options may come in either order.
    expectReport(probe(pattern, {"--last", "1001", "--first", "1001"}),
                 line("\"first\":1001,\"last\":1001,\"count\":1"));
    // An explicit range must be complete: 1004 is missing between 1002 and 1005, so the gap that
    // was accepted above is now an error.
    expectFailure(probe(pattern, {"--first", "1002", "--last", "1005"}), "input_error",
                  "The sequence has a missing frame.", 3);
    // A range that meets no file at all has its own message, distinct from that of a range with a
    // hole in it.
    expectFailure(probe(pattern, {"--first", "7", "--last", "9"}), "input_error",
                  "No frames match the sequence.", 3);
}

TEST(ProbeBlackbox, OddFileNamesAreOpenedAsGiven) {
    TempDir dir;
    // A quote, a newline, non-ASCII bytes and a backslash can all occur in POSIX file names. None
    // of these names may be altered or taken for a sequence pattern, hence the single-file frames
    // member.
    for (const char* name :
         {"quo\"te.exr", "new\nline.exr", "caf\xc3\xa9 \xe2\x9c\x93.exr", "back\\slash.exr"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        test::writeImage(path, rgbSpec(2, 2, TD::HALF));
        expectReport(probe(path), reportLine(sameWindows(2, 2), singleFile, rgbLayer, 16, noHint));
    }
    // In a sequence too: the listed directory and the name pass through unchanged.
    test::writeImage((dir / "odd \"seq\n.0007.tif").string(), rgbSpec(2, 2, TD::UINT8));
    // The pattern's four-digit field matches 0007, which is reported as the plain number 7.
    expectReport(probe((dir / "odd \"seq\n.%04d.tif").string()),
                 reportLine(sameWindows(2, 2), "\"first\":7,\"last\":7,\"count\":1", rgbLayer, 8,
                            hinted(srgbDisplay, "integer TIFF")));
}

// One unusable input: its path relative to the test's directory, which also labels the trace, and
// the error it must end with.
struct BadInput {
    const char* what;
    const char* message;
    const char* code;
};

TEST(ProbeBlackbox, UnusableInputsEndWithOneErrorLine) {
    TempDir dir;
    const std::string good = (dir / "good.exr").string();
    test::writeImage(good, rgbSpec(8, 8, TD::FLOAT, {"R", "G", "B", "A"}));
    const std::string bytes = test::readBytes(good);
    // The cuts below rely on this length. In a shorter file, the first 40 bytes could be the whole
    // image, and the size minus 8 could wrap around.
    ASSERT_GT(bytes.size(), 100u);

    test::writeText((dir / "empty.exr").string(), "");
    // Cut inside the header: probe reads no pixels, so a cut in the pixel data may go unnoticed.
    test::writeText((dir / "truncated.exr").string(), bytes.substr(0, 40));
    // The first eight bytes hold OpenEXR's magic number and version field. They stay intact so
    // that the file still looks like OpenEXR and fails on its header, and the total length stays
    // the same.
    std::string corrupt = bytes.substr(0, 8) + std::string(bytes.size() - 8, '\xa5');
    test::writeText((dir / "corrupt.exr").string(), corrupt);
    test::writeText((dir / "notes.txt").string(), "plain text, not an image\n");
    test::writeText((dir / "text.exr").string(), "plain text with an image extension\n");
    std::filesystem::create_directory(dir / "folder");
    // The name fits the pattern frames.%04d.exr, yet a directory must not count as a frame, so
    // that case expects no match.
    std::filesystem::create_directory(dir / "frames.0001.exr"); // named like a frame

    // The messages separate three situations: a regular file that no reader accepts, a path that
    // is missing or is a directory, and a pattern without matching files. A pattern in a directory
    // that does not exist belongs to the last group, not to the missing paths.
    const BadInput cases[] = {
        {"empty.exr", "Cannot open the image.", "input_error"},
        {"truncated.exr", "Cannot open the image.", "input_error"},
        {"corrupt.exr", "Cannot open the image.", "input_error"},
        {"notes.txt", "Cannot open the image.", "input_error"},
        {"text.exr", "Cannot open the image.", "input_error"},
        {"folder", "Cannot open the input file.", "input_error"},
        {"missing.exr", "Cannot open the input file.", "input_error"},
        {"frames.%04d.exr", "No frames match the sequence.", "input_error"},
        {"missing/shot.%04d.exr", "No frames match the sequence.", "input_error"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailure(probe((dir / c.what).string()), c.code, c.message, 3);
    }
}

TEST(ProbeBlackbox, UnreadableFileCannotBeOpened) {
    using std::filesystem::perms;
    TempDir dir;
    // Root reads whatever the permission bits say, so the binary runs as an unprivileged user,
    // who must be able to reach the file.
    std::filesystem::permissions(dir.path(), perms::owner_all | perms::group_read |
                                                 perms::group_exec | perms::others_read |
                                                 perms::others_exec);
    const std::string path = (dir / "locked.exr").string();
    // Written while the permissions still allow it; they are narrowed only afterwards.
    test::writeImage(path, rgbSpec(2, 2));
    // The build tree may lie below a directory only root may enter (a checkout in root's home),
    // so the unprivileged user runs a copy of the binary from here.
    const std::filesystem::path binary = dir / "huecast";
    std::filesystem::copy_file(test::huecastBinary(), binary);
    test::ProcessOptions unprivileged;
    unprivileged.unprivileged = true;
    // The command is put together by hand because it must name the copied binary. Both runs below
    // share it, so they differ in nothing but the file's permissions.
    const std::vector<std::string> argv{binary.string(), "probe", path, "--json"};

    // Readable by all, the file probes: only its permission bits decide the failure below.
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
    expectReport(test::runProgram(argv, unprivileged),
                 reportLine(sameWindows(2, 2), singleFile, rgbLayer, 16, noHint));

    // Clears the owner's bits too, so the result does not depend on which user owns the file. The
    // file still exists, and the expected message is the one for an image that cannot be opened.
    std::filesystem::permissions(path, perms::none);
    expectFailure(test::runProgram(argv, unprivileged), "input_error", "Cannot open the image.", 3);
}

// The probe line with its hint members left out.
std::string withoutHint(const std::string& line) {
    // Each value is either null or a quoted string without inner quotes. The trailing comma is
    // matched as well, so the neighbours join up: "bitDepth":8, followed directly by
    // "pixelAspect":1.
    static const std::regex hint(
        R"re("colorSpaceHint":(null|"[^"]*"),"hintSource":(null|"[^"]*"),)re");
    // A line without the hint members would pass through unchanged, and comparing two such lines
    // would then prove nothing about the hint.
    EXPECT_TRUE(std::regex_search(line, hint)) << line;
    return std::regex_replace(line, hint, "");
}

// tests/support/fixtures/looks.ocio has a file rule for plates, which the default configuration
// does not have.
TEST(ProbeBlackbox, TakesFileRulesFromTheGivenConfig) {
    TempDir dir;
    const std::string config = test::fixturePath("looks.ocio");
    const std::string plate = (dir / "shot_plate_v1.png").string();
    const std::string other = (dir / "shot_v1.png").string();
    // Both files have the same format and size and differ only in name. The report does not
    // contain the name, which is why the two lines can be compared whole further down.
    for (const std::string& path : {plate, other})
        test::writeImage(path, rgbSpec(3, 2, TD::UINT8));

    // The expected result is settled first through the separate config reader. If the fixture's
    // rules change, the assertions below stop the test before the binary is judged against them.
    const ProcessResult rulePlate = test::runConfigReader({"file-rule", config, plate});
    const ProcessResult ruleOther = test::runConfigReader({"file-rule", config, other});
    ASSERT_EQ(rulePlate.status, 0) << rulePlate.err;
    ASSERT_EQ(ruleOther.status, 0) << ruleOther.err;
    ASSERT_EQ(rulePlate.out, "plate_log\n");
    ASSERT_EQ(ruleOther.out, ""); // only the default rule matches

    // Hides the shared probe helper inside this test. It takes the complete argument list, so the
    // calls below can place --config before or after --json, and it returns only stdout once the
    // run has been checked.
    const auto probe = [](const std::vector<std::string>& args) {
        const ProcessResult r = runHuecast(args);
        EXPECT_EQ(r.status, 0) << commandText(args) << ": " << r.err;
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
    // Equality alone would also hold if both lines carried the plate hint, so its absence is
    // checked as well.
    EXPECT_EQ(plateAlone.find("plate_log"), std::string::npos) << plateAlone;

    // The image is the one probed successfully above, so only the configuration can fail. That has
    // its own code and status 4, unlike the status 3 of unusable images.
    const ProcessResult missing =
        runHuecast({"probe", plate, "--json", "--config", (dir / "missing.ocio").string()});
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.err,
              errorLine("ocio_error", "Check the config, source, look, display, and view."));
    EXPECT_EQ(missing.out, "");
}

} // namespace
} // namespace huecast
