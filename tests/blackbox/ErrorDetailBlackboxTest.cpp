// The error line with --error-detail: the word at fault, the file and frame, the colour item that
// failed and the library's message; without the flag, the same failures give the plain line.
#include "cli/UnknownCommand.h"

#include "Fixtures.h"
#include "RunProcess.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::errorLine;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

// A configuration of our own whose view and look need files that are not there.
const char* const brokenFilesConfig = R"(ocio_profile_version: 2
roles:
  default: raw
  scene_linear: lin
displays:
  screen:
    - !<View> {name: graded, colorspace: lutted}
    - !<View> {name: plain, colorspace: lin}
looks:
  - !<Look> {name: warm, process_space: lin, transform: !<FileTransform> {src: warm.cube}}
colorspaces:
  - !<ColorSpace> {name: raw, isdata: true}
  - !<ColorSpace> {name: lin}
  - !<ColorSpace> {name: lutted, from_scene_reference: !<FileTransform> {src: missing.cube}}
)";

// A collection with a single correction, id "a", whose slope, offset and power change nothing. The
// Cccid case asks this file for "zz", so the file itself can be read and it is the search for the
// id that fails.
const char* const grades =
    "<ColorCorrectionCollection><ColorCorrection id=\"a\"><SOPNode><Slope>1 1 1</Slope>"
    "<Offset>0 0 0</Offset><Power>1 1 1</Power></SOPNode></ColorCorrection>"
    "</ColorCorrectionCollection>";

// One failing command line and what both forms of its error line must hold. The code and message
// make up the plain line, which is compared whole; detail and library describe what the flag adds
// to it.
struct DetailCase {
    const char* name;
    std::vector<std::string> args;
    std::string code;
    std::string message;
    int status;
    // Raw JSON text without the surrounding braces, compared as a string, so the order of the
    // members counts: option before value, output before path, path before frame. Paths are pasted
    // in unescaped, which works only while the temporary directory's name needs no JSON escaping.
    std::string detail; // the members before "library", exactly
    // A text the library's message holds, "" for any; none: no library member.
    std::optional<std::string> library;
};

// GoogleTest builds a new fixture object for each test, so a test may damage or delete its files,
// and detailedLines starts empty each time.
class ErrorDetail : public testing::Test {
protected:
    void SetUp() override {
        // Numbered from 1, so the pattern from plates() starts at frame 1, the frame that the
        // details of first-frame failures name.
        for (const char* name : {"plate.0001.exr", "plate.0002.exr", "plate.0003.exr"})
            test::writeImage(path(name), test::rgbSpec(8, 4));
        test::writeText(path("grades.ccc"), grades);
        test::writeText(path("broken.ocio"), brokenFilesConfig);
        // The missing file comes last on purpose: its answer then ends the output, and
        // ListAnswersCarryTheirDetail can split it off the end to get the report of the good file
        // before it.
        test::writeText(path("list.txt"), path("plate.0001.exr") + "\n" + path("none.exr") + "\n");
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // The four-digit pattern must match the names SetUp writes. The detail of a gap in the range
    // gives this pattern as its path, since the missing frame has no file to name.
    std::string plates() const { return path("plate.%04d.exr"); }

    // The extra words go after a complete command, so each case adds only what makes it fail.
    // Index 1 is always --input and index 2 its value, which matters for the places at which check
    // inserts the flag.
    std::vector<std::string> convert(std::vector<std::string> more) const {
        std::vector<std::string> args{"convert", "--input", plates(), "--out-yuv", "-"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Runs a case without the flag and with it at each place given, and checks both lines.
    void check(const DetailCase& c, const std::vector<size_t>& flagPlaces,
               const ProcessOptions& options = {}) {
        SCOPED_TRACE(c.name);
        const std::string plain = errorLine(c.code, c.message);
        // This run is also the baseline for the flagged runs: they must end with the same status
        // and write the same standard output, so the flag may change nothing but the error line.
        const ProcessResult without = runHuecast(c.args, options);
        EXPECT_EQ(without.err, plain);
        EXPECT_EQ(without.status, c.status);
        // The plain line with the detail inserted before its closing brace.
        const std::string opening = plain.substr(0, plain.size() - 2) + ",\"detail\":{" + c.detail;
        for (const size_t place : flagPlaces) {
            // Copied afresh from the case for each place, so that one run never carries the flag
            // twice.
            std::vector<std::string> args = c.args;
            // The place is an index into the arguments, cut to their number, because an iterator
            // past the end would be undefined behaviour. With 5 arguments, place 100 becomes 5 and
            // appends the flag, while place 1 puts it right after the command word.
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(std::min(place, args.size())),
                        "--error-detail");
            const ProcessResult with = runHuecast(args, options);
            SCOPED_TRACE("flag at " + std::to_string(place));
            EXPECT_EQ(with.status, c.status);
            EXPECT_EQ(with.out, without.out);
            // With no library text expected, the whole line is known and compared exactly, so an
            // unexpected library member fails here too. The two braces close the detail and then
            // the error object.
            if (!c.library) {
                EXPECT_EQ(with.err, opening + "}}\n");
                continue;
            }
            // The comma is needed only if other members come first; with an empty detail the
            // library member would open the object directly.
            const std::string library =
                (c.detail.empty() ? "" : ",") + std::string("\"library\":\"");
            // A mismatch here leaves check at once, skipping the remaining places of this case,
            // since the search below means little in a line that starts wrongly. The caller's loop
            // still goes on to the next case.
            ASSERT_EQ(with.err.substr(0, opening.size() + library.size()), opening + library)
                << with.err;
            EXPECT_TRUE(with.err.ends_with("\"}}\n")) << with.err;
            // The search starts behind the known opening, so a text that also stands in a path or
            // value there cannot pass for the library's message.
            EXPECT_NE(with.err.find(*c.library, opening.size()), std::string::npos) << with.err;
            // An empty expected text is found in any message, so for those cases this is the check
            // that the library said something at all.
            EXPECT_FALSE(with.err.ends_with("\"library\":\"\"}}\n")) << "an empty message";
            // Only lines with a library member get here; cases without one have already continued
            // with the next place. The schema checks at the end of the tests therefore see just
            // these lines.
            detailedLines.push_back(with.err);
        }
    }

    TempDir dir;
    std::vector<std::string> detailedLines;
};

const std::string ocio = "ocio_error";
// Every colour failure shares this message, whichever item is wrong, so only the detail tells a
// caller what to correct.
const std::string checkColour = "Check the config, source, look, display, and view.";

// No library takes part in these refusals, so each line is compared whole. Every case runs four
// times: once plain and once for each of three flag places.
TEST_F(ErrorDetail, CommandLineRefusalsNameTheWordAtFault) {
    // Longer than any argument list here, so check puts the flag last. In MissingValue it then
    // directly follows --input, and must be read as the flag and not as the value that option
    // lacks.
    const size_t end = 100;
    // The cases differ in whether a value is named: an unknown option brings the word after it,
    // while a repeated option or one without a value is named alone. The text for UnknownCommand
    // is asked from the program's own function, so it follows changes to the command table.
    const std::vector<DetailCase> cases{
        {"UnknownOption", convert({"--sze", "64x36"}), "bad_arguments",
         "Unknown option or output mode.", 2, R"("option":"--sze","value":"64x36")", std::nullopt},
        {"UnknownCommand",
         {"prob", "x.exr"},
         "bad_arguments",
         unknownCommand(commandTable()).message,
         2,
         R"("option":"prob")",
         std::nullopt},
        {"MissingValue",
         {"convert", "--out-yuv", "-", "--input"},
         "bad_arguments",
         "Specify a value for each option.",
         2,
         R"("option":"--input")",
         std::nullopt},
        {"NotAnInteger",
         {"convert", "--stdin-float", "4x4", "--frames", "two", "--out-yuv", "-"},
         "bad_arguments",
         "Use an integer for the numeric option.",
         2,
         R"("option":"--frames","value":"two")",
         std::nullopt},
        {"DuplicateOption", convert({"--src", "ACEScg", "--src", "ACEScg"}), "bad_arguments",
         "Remove the duplicate option.", 2, R"("option":"--src")", std::nullopt},
        {"HalfARange", convert({"--first", "2"}), "bad_arguments",
         "Specify a valid first and last frame.", 2, R"("option":"--first","value":"2")",
         std::nullopt},
    };
    // At the end, right after the command word, and right after the word at fault.
    for (const DetailCase& c : cases)
        check(c, {end, 1, 2});
}

// The two broken.ocio cases separate view from look: "graded" needs missing.cube through its color
// space, while "plain" works by itself, so that adding the look "warm" leaves warm.cube as the
// only thing missing.
TEST_F(ErrorDetail, ColourFailuresNameTheItemToCorrect) {
    // Start of the detail for failures that surface at the first frame; its trailing comma lets
    // each case append its item. A configuration that cannot be loaded fails before any frame, so
    // those cases leave this out.
    const std::string first = R"("path":")" + path("plate.0001.exr") + R"(","frame":1,)";
    const std::vector<DetailCase> cases{
        {"Source", convert({"--src", "Nowhere Space"}), ocio, checkColour, 4,
         first + R"("item":"source")", "Nowhere Space"},
        {"Display", convert({"--src", "ACEScg", "--display", "Nowhere Display"}), ocio, checkColour,
         4, first + R"("item":"display")", std::string()},
        {"View", convert({"--src", "ACEScg", "--view", "Nowhere View"}), ocio, checkColour, 4,
         first + R"("item":"view")", "Nowhere View"},
        {"Look", convert({"--src", "ACEScg", "--look", "Nowhere Look"}), ocio, checkColour, 4,
         first + R"("item":"look")", "Nowhere Look"},
        {"LookFile", convert({"--src", "ACEScg", "--look-file", path("none.cc")}), ocio,
         checkColour, 4, first + R"("item":"lookFile")", "none.cc"},
        {"Cccid", convert({"--src", "ACEScg", "--look-file", path("grades.ccc"), "--cccid", "zz"}),
         ocio, checkColour, 4, first + R"("item":"cccid")", "zz"},
        {"UnreadableConfig",
         convert({"--src", "ACEScg", "--config", test::fixturePath("garbage.ocio")}), ocio,
         checkColour, 4, R"("item":"config")", "garbage.ocio"},
        {"MissingConfig",
         {"config", "--json", "--config", path("none.ocio")},
         ocio,
         checkColour,
         4,
         R"("item":"config")",
         "none.ocio"},
        {"MissingLutOfAView",
         convert({"--config", path("broken.ocio"), "--src", "lin", "--display", "screen", "--view",
                  "graded"}),
         ocio, checkColour, 4, first + R"("item":"view")", "missing.cube"},
        {"MissingLutOfALook",
         convert({"--config", path("broken.ocio"), "--src", "lin", "--display", "screen", "--view",
                  "plain", "--look", "warm"}),
         ocio, checkColour, 4, first + R"("item":"look")", "warm.cube"},
        // Checked before any frame: the display/view of a 10-bit stream.
        {"TenBitView",
         convert({"--src", "ACEScg", "--yuv-format", "p010le", "--view", "Nowhere View"}), ocio,
         checkColour, 4, R"("item":"view")", "no such display and view"},
    };
    // One flagged run per case, with the flag last; the different places are covered by
    // CommandLineRefusalsNameTheWordAtFault.
    for (const DetailCase& c : cases)
        check(c, {100});
    // One verdict is expected per line, so the right side is a list of equal length holding only
    // "valid". Every case above expects a library message, so each contributes a line.
    EXPECT_EQ(test::schemaVerdicts("error", detailedLines),
              std::vector<std::string>(detailedLines.size(), "valid"));
}

TEST_F(ErrorDetail, InputFailuresNameTheFileAndFrame) {
    const std::string bytes = test::readBytes(path("plate.0002.exr"));
    // Cutting 40 bytes off the end leaves the start of the file intact, so the frame still opens
    // and the failure comes when its pixels are read.
    test::writeText(path("plate.0002.exr"), bytes.substr(0, bytes.size() - 40));
    // With frame 3 gone, the range 1 to 3 has a gap while DamagedFrame, ending at 2, never meets
    // it. GapInTheRange also covers the damaged frame 2 but must report frame 3, so the range has
    // to be checked before pixels are read.
    std::filesystem::remove(dir / "plate.0003.exr");
    // Frames from standard input have no file and count from 0, so the last case names a frame
    // without a path.
    const std::vector<DetailCase> cases{
        {"DamagedFrame", convert({"--src", "ACEScg", "--last", "2", "--first", "1"}), "input_error",
         "Cannot read the image pixels.", 3,
         R"("path":")" + path("plate.0002.exr") + R"(","frame":2)", std::string()},
        {"GapInTheRange", convert({"--src", "ACEScg", "--first", "1", "--last", "3"}),
         "input_error", "The sequence has a missing frame.", 3,
         R"("path":")" + plates() + R"(","frame":3)", std::nullopt},
        {"MissingFile",
         {"probe", path("none.exr"), "--json"},
         "input_error",
         "Cannot open the input file.",
         3,
         R"("path":")" + path("none.exr") + "\"",
         std::nullopt},
        {"MissingLayer", convert({"--src", "ACEScg", "--layer", "beauty"}), "bad_arguments",
         "The image does not contain the selected layer.", 2,
         R"("option":"--layer","value":"beauty","path":")" + path("plate.0001.exr") +
             R"(","frame":1,"layers":["RGBA"])",
         std::nullopt},
        {"NoSourceOnStandardInput",
         {"convert", "--stdin-float", "2x2", "--frames", "1", "--out-yuv", "-"},
         "unknown_source",
         "Select the source color space.",
         5,
         R"("frame":0)",
         std::nullopt},
    };
    for (const DetailCase& c : cases)
        check(c, {100});
}

// In a list, a failed input is an answer on standard output, not the run's error line, so the
// detail must appear there while standard error and the status stay as they are without the flag.
TEST_F(ErrorDetail, ListAnswersCarryTheirDetail) {
    const std::vector<std::string> args{"probe", "--inputs-from", path("list.txt"), "--json"};
    const ProcessResult without = runHuecast(args);
    std::vector<std::string> withFlag = args;
    withFlag.push_back("--error-detail");
    const ProcessResult with = runHuecast(withFlag);
    const std::string failed = errorLine("input_error", "Cannot open the input file.");
    // Must stop the test on failure: the subtraction below would wrap around if the output were
    // shorter than the expected line.
    ASSERT_TRUE(without.out.ends_with(failed)) << without.out;
    const std::string report = without.out.substr(0, without.out.size() - failed.size());
    // The report of the good file must come back unchanged. From the failed line the closing brace
    // and newline are taken off, the detail is added, and both braces and the newline are put
    // back.
    EXPECT_EQ(with.out, report + failed.substr(0, failed.size() - 2) + R"(,"detail":{"path":")" +
                            path("none.exr") + "\"}}\n");
    EXPECT_EQ(with.status, without.status);
    EXPECT_EQ(with.err, without.err);
}

// A configuration whose view reads a LUT from a directory named by a context variable.
const char* const contextConfig = R"(ocio_profile_version: 2
search_path: .
roles:
  default: lin
  scene_linear: lin
displays:
  screen:
    - !<View> {name: graded, colorspace: graded}
colorspaces:
  - !<ColorSpace> {name: lin}
  - !<ColorSpace> {name: graded, from_scene_reference: !<FileTransform> {src: $SHOT/grade.cube}}
)";

// Each of these failures points at its widget: the option and value, the output, the path,
// the layers to choose from, the item, the variable the job did not set.
TEST_F(ErrorDetail, EveryFailureNamesWhatIsAtFault) {
    // A plain file where DirectoryUnderAFile asks for the directory file/out, so creating it fails
    // with the system's "Not a directory".
    test::writeText(path("file"), "not a directory");
    std::filesystem::create_directories(dir / "same");
    // Output frames are named frame.N.exr, so converting this sequence into its own directory
    // would write frame 1 over its own input. The run must refuse that.
    test::writeImage(path("same/frame.1.exr"), test::rgbSpec(8, 4));
    // Two named parts in one file, neither preferred over the other. The refusal lists both names
    // in file order as the layers to choose from.
    OIIO::ImageSpec left = test::rgbSpec(8, 4);
    left.attribute("oiio:subimagename", "left");
    OIIO::ImageSpec right = test::rgbSpec(8, 4);
    right.attribute("oiio:subimagename", "right");
    test::writeImages(path("stereo.exr"), {left, right});
    test::writeText(path("context.ocio"), contextConfig);
    // The name is 304 bytes long, over the 255 that common Linux file systems allow for one name,
    // so opening it fails with a system message other than that of a missing file.
    const std::string tooLong = path(std::string(300, 'a') + ".exr");
    // One 2x2 frame of three floats per pixel: 2 * 2 * 3 * 4 = 48 zero bytes.
    const std::string stdinFrames = std::string(2 * 2 * 3 * sizeof(float), '\0');
    const std::vector<DetailCase> cases{
        {"UnknownColorSpaceOfConfig",
         {"config", "--json", "--colorspace", "ACEScgg"},
         ocio,
         checkColour,
         4,
         R"("option":"--colorspace","value":"ACEScgg","item":"source")",
         "'ACEScgg'"},
        {"MisspeltDisplay", convert({"--src", "ACEScg", "--display", "Rec.1886 Rec.709 - Dispaly"}),
         ocio, checkColour, 4,
         R"("path":")" + path("plate.0001.exr") + R"(","frame":1,"item":"display")",
         "Display 'Rec.1886 Rec.709 - Dispaly' not found"},
        {"DataViewFor10Bit",
         convert({"--src", "ACEScg", "--view", "Raw", "--yuv-format", "yuv420p10le"}),
         "bad_arguments", "Select a display with a video signal for 10-bit YUV.", 2,
         R"("option":"--yuv-format","value":"yuv420p10le","item":"view")", std::nullopt},
        {"OutputSizeTooLarge", convert({"--src", "ACEScg", "--size", "200000x200000"}),
         "input_error", "Cannot allocate the image.", 3,
         R"("option":"--size","value":"200000x200000")", std::nullopt},
        {"StdinFrameTooLarge",
         {"convert", "--stdin-float", "300000x300000", "--frames", "1", "--src", "ACEScg",
          "--out-yuv", "-"},
         "input_error",
         "Cannot allocate the input frame.",
         3,
         R"("option":"--stdin-float","value":"300000x300000")",
         std::nullopt},
        {"SequenceInAMissingDirectory",
         {"convert", "--input", path("none/plate.%04d.exr"), "--src", "ACEScg", "--out-yuv", "-"},
         "input_error",
         "No frames match the sequence.",
         3,
         R"("path":")" + path("none/plate.%04d.exr") + "\"",
         "No such file"},
        {"NameTooLong",
         {"convert", "--input", tooLong, "--src", "ACEScg", "--out-yuv", "-"},
         "input_error",
         "Cannot open the input file.",
         3,
         R"("path":")" + tooLong + "\"",
         "too long"},
        {"DirectoryUnderAFile",
         {"convert", "--input", path("plate.%04d.exr"), "--src", "ACEScg", "--out-float",
          path("file/out")},
         "output_error",
         "Cannot write the output.",
         3,
         R"("option":"--out-float","value":")" + path("file/out") +
             R"(","output":"directory","path":")" + path("file/out") + "\"",
         "Not a directory"},
        {"OutputOverInput",
         {"convert", "--input", path("same/frame.%d.exr"), "--src", "ACEScg", "--out-float",
          path("same")},
         "bad_arguments",
         "Select an output directory separate from the input.",
         2,
         R"("option":"--out-float","value":")" + path("same") + R"(","path":")" +
             path("same/frame.1.exr") + "\"",
         std::nullopt},
        {"CompetingLayers",
         {"convert", "--input", path("stereo.exr"), "--src", "ACEScg", "--out-yuv", "-"},
         "bad_arguments",
         "Select an RGB layer for this image.",
         2,
         R"("path":")" + path("stereo.exr") + R"(","layers":["left","right"])",
         std::nullopt},
        {"ContextVariableNotSet",
         {"convert", "--stdin-float", "2x2", "--frames", "1", "--src", "lin", "--config",
          path("context.ocio"), "--out-yuv", "-"},
         ocio,
         checkColour,
         4,
         R"("frame":0,"item":"view","variable":"SHOT")",
         "$SHOT/grade.cube"},
        {"BadContextWord", convert({"--context", "SHOT"}), "bad_arguments",
         "Use NAME=VALUE for the context variable.", 2, R"("option":"--context","value":"SHOT")",
         std::nullopt},
        {"ContextNamedTwice", convert({"--context", "SHOT=a", "--context", "SHOT=b"}),
         "bad_arguments", "Remove the duplicate option.", 2,
         R"("option":"--context","value":"SHOT=b")", std::nullopt},
    };
    ProcessOptions zeros;
    zeros.input = stdinFrames;
    // Every case gets the frame on standard input, though only those with --stdin-float name it as
    // their source.
    for (const DetailCase& c : cases)
        check(c, {100}, zeros);

    ProcessOptions closed;
    closed.closeStdout = true;
    // With only one output, standard output itself, there is no option to name, unlike the next
    // check, where --out-yuv chose that stream.
    check({"StandardOutputClosed",
           {"config", "--json"},
           "output_error",
           "Cannot write the output.",
           3,
           R"("output":"stdout")",
           std::nullopt},
          {100}, closed);
    check(
        {"YuvStreamClosed",
         {"convert", "--stdin-float", "2x2", "--frames", "1", "--src", "ACEScg", "--out-yuv", "-"},
         "output_error",
         "Cannot write the output.",
         3,
         R"("option":"--out-yuv","value":"-","output":"stdout")",
         std::nullopt},
        {100}, [&] {
            // A copy of the closed-output options with a frame added: the run needs input to
            // convert before it has anything to write to the closed stream.
            ProcessOptions o = closed;
            o.input = stdinFrames;
            return o;
        }());
    ProcessOptions progressGone;
    progressGone.extraPipe = true;
    // The pipe on descriptor 3 exists but nobody reads it, so the progress write fails. By default
    // such a write raises SIGPIPE, which would end the run without an error line; the expected
    // status 3 shows that the failure is reported instead.
    progressGone.extraReaderGone = true;
    progressGone.input = stdinFrames;
    check({"ProgressReaderGone",
           {"convert", "--stdin-float", "2x2", "--frames", "1", "--src", "ACEScg", "--out-float",
            path("progress"), "--progress-fd", "3"},
           "output_error",
           "Cannot write the output.",
           3,
           R"("option":"--progress-fd","value":"3","output":"progress")",
           std::nullopt},
          {100}, progressGone);
    EXPECT_EQ(test::schemaVerdicts("error", detailedLines),
              std::vector<std::string>(detailedLines.size(), "valid"));
}

// With the variable set for the job, the same configuration reaches its LUT.
TEST_F(ErrorDetail, ContextReachesTheLutPath) {
    test::writeText(path("context.ocio"), contextConfig);
    std::filesystem::create_directories(dir / "shotA");
    // A two-entry table that halves its input, at the path which $SHOT/grade.cube becomes once
    // SHOT is shotA.
    test::writeText(path("shotA/grade.cube"), "LUT_1D_SIZE 2\n0 0 0\n0.5 0.5 0.5\n");
    ProcessOptions options;
    options.input = std::string(2 * 2 * 3 * sizeof(float), '\0');
    // The configuration also lies in this directory, so the relative search path leads to
    // shotA/grade.cube from either place.
    options.workingDirectory = dir.path().string();
    const ProcessResult result =
        runHuecast({"convert", "--stdin-float", "2x2", "--frames", "1", "--src", "lin", "--config",
                    path("context.ocio"), "--context", "SHOT=shotA", "--out-yuv", "-"},
                   options);
    EXPECT_EQ(result.status, 0) << result.err;
    // A 2x2 picture in 8-bit 4:2:0 takes four luma bytes and one byte for each of the two chroma
    // planes.
    EXPECT_EQ(result.out.size(), 6u);
}

} // namespace
} // namespace huecast
