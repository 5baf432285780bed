// The JSON Schemas in schemas/ against the binary's real probe, error, progress and bake lines,
// checked by an independent draft 2020-12 validator (python3-jsonschema); and proof that they can
// fail.
#include "cli/UnknownCommand.h"
#include "core/Failures.h"

#include "Fixtures.h"
#include "RunProcess.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessOptions;
using test::ProcessResult;
using test::rgbSpec;
using test::runHuecast;
using test::TempDir;
using TD = OIIO::TypeDesc;

// Drives the huecast program on small images, lists and raw pixels made in a temporary directory,
// and judges the JSON text it writes to stdout, stderr or an extra pipe. Outputs are gathered
// first and judged in one batch: this helper expects each to pass, while expectVerdicts alters a
// good line piece by piece and expects a stated result for each copy. Both pass a schema's short
// name to test::schemaVerdicts and rely on one verdict per output, in the same order.
// EnumerationsAreTheTables works differently: a Python script lists the words in the schema files,
// which are then compared with the program's own tables.
void expectAllValid(const std::string& schema, const std::vector<std::string>& outputs) {
    // An empty list would run the loop below zero times and pass without checking anything.
    ASSERT_FALSE(outputs.empty());
    const std::vector<std::string> found = test::schemaVerdicts(schema, outputs);
    // Guards the indexing below. A fatal assertion leaves only this helper, so the calling test
    // goes on after it, though it is marked as failed.
    ASSERT_EQ(found.size(), outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(found[i], "valid") << "output " << i << ": " << outputs[i];
}

// Writes one file per case, probes each with --json, then probes a numbered sequence twice. Lines
// are collected over the whole test and judged together at the end, so one bad exit status does
// not hide the verdicts on the others.
TEST(SchemaBlackbox, ProbeLinesOfEveryKindOfInputAreValid) {
    TempDir dir;
    std::vector<std::string> inputs;
    // Records the full path before writing, so the probe loop further down picks up each file
    // added here. Several specs in one call make one file with several parts.
    const auto add = [&](const std::string& name, const std::vector<OIIO::ImageSpec>& specs) {
        inputs.push_back((dir / name).string());
        test::writeImages(inputs.back(), specs);
    };

    // The baseline case: four channels, a color space name in the metadata, and a pixel aspect
    // that is not a whole number.
    OIIO::ImageSpec single = rgbSpec(4, 3, TD::HALF, {"R", "G", "B", "A"});
    single.attribute("colorInteropID", "lin_ap1_scene");
    single.attribute("PixelAspectRatio", 1.0925f);
    add("single.exr", {single});

    // Names with a quote, a backslash, control characters and UTF-8, in part and channel names;
    // the first part has no colour layer at all.
    OIIO::ImageSpec depth = rgbSpec(4, 4, TD::FLOAT, {"Z"});
    // Part names travel in this attribute; with two parts in the file, each gets its own.
    depth.attribute("oiio:subimagename", "depth");
    // Holds a backslash, a tab, a newline and the byte 0x01, all of which JSON requires to be
    // escaped in a string. A hex escape takes in as many hex digits as follow it, so \x01 has to
    // end the literal; the channel suffixes are joined on at run time.
    const std::string prefix = "b\\s\tt\nx\x01";
    OIIO::ImageSpec odd =
        rgbSpec(2, 3, TD::HALF, {"R", "G", "B", prefix + ".R", prefix + ".G", prefix + ".B"});
    // UTF-8 characters of two and three bytes, with the second one between double quotes that need
    // escaping in the output.
    odd.attribute("oiio:subimagename", "caf\xc3\xa9 \"\xe2\x9c\x93\"");
    // The 2x3 data window starts at (-1, 1), so its first column lies left of a display window
    // that starts at 0, and its size differs from the 4x4 display window.
    odd.x = -1;
    odd.y = 1;
    odd.full_width = odd.full_height = 4;
    add("parts.exr", {depth, odd});

    // Far from the origin, larger than the display window, and aspects printed with exponents.
    for (const float aspect : {2e-05f, 1e+06f}) {
        // The pixels cover 9x7 while the display window set below is 4x3 and starts a billion
        // pixels to the left, a value that still fits a 32-bit int.
        OIIO::ImageSpec windows = rgbSpec(9, 7, TD::FLOAT);
        windows.x = -3;
        windows.y = -1;
        windows.full_x = -1000000000;
        windows.full_y = 5;
        windows.full_width = 4;
        windows.full_height = 3;
        windows.attribute("PixelAspectRatio", aspect);
        // The count of inputs keeps the names apart: two files exist before the loop, so it writes
        // windows2.exr and then windows3.exr. With a fixed name the second aspect would overwrite
        // the first.
        add("windows" + std::to_string(inputs.size()) + ".exr", {windows});
    }

    OIIO::ImageSpec chromaticities = rgbSpec(2, 2);
    // Four x, y pairs in the order red, green, blue, white. The negative y of blue is a real value
    // of this set, not a slip.
    const float ap0[8] = {0.7347f, 0.2653f, 0.0f, 1.0f, 0.0001f, -0.077f, 0.32168f, 0.33767f};
    chromaticities.attribute("chromaticities", TD(TD::FLOAT, 8), ap0);
    add("chromaticities.exr", {chromaticities});

    // From here on the cases vary the file format and sample type rather than the metadata.
    add("int.tif", {rgbSpec(3, 2, TD::UINT8)});
    add("float.tif", {rgbSpec(3, 2, TD::FLOAT)});
    add("image.png", {rgbSpec(3, 2, TD::UINT16)});
    add("image.hdr", {rgbSpec(3, 2, TD::FLOAT)});
    OIIO::ImageSpec dpx = rgbSpec(3, 2, TD::UINT16);
    dpx.attribute("oiio:ColorSpace", "lin_rec709_scene");
    // Asks for 10-bit samples in the file although the spec hands the pixels over as 16-bit, so
    // the stored depth differs from the type in memory.
    dpx.attribute("oiio:BitsPerSample", 10);
    add("linear.dpx", {dpx});

    // Filled from inputs before the sequence files are written; those files are not added to
    // inputs and so are probed only through their pattern.
    std::vector<std::vector<std::string>> runs;
    for (const std::string& input : inputs)
        runs.push_back({"probe", input, "--json"});
    // A sequence with a negative frame number and a gap, whole and by range.
    for (const char* name : {"plate.-001.exr", "plate.0000.exr", "plate.0002.exr"})
        test::writeImage((dir / name).string(), rgbSpec(2, 2));
    // The width of 4 counts the minus sign, so frame -1 is written -001 and matches
    // plate.-001.exr. Frames -1, 0 and 2 exist, which leaves frame 1 as the gap.
    const std::string pattern = (dir / "plate.%04d.exr").string();
    runs.push_back({"probe", pattern, "--json"});
    // The range -1 to 0 stops before the gap, so this run covers a sequence without missing
    // frames.
    runs.push_back({"probe", pattern, "--json", "--first", "-1", "--last", "0"});

    std::vector<std::string> lines;
    for (const std::vector<std::string>& args : runs) {
        const ProcessResult r = runHuecast(args);
        EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
        // A successful probe must leave stderr empty; a warning there fails the test even if the
        // JSON line is valid.
        EXPECT_EQ(r.err, "") << args[1];
        // Kept with its line end, because the schema check refuses a probe line without one.
        lines.push_back(r.out);
    }
    expectAllValid("probe", lines);
}

// Names from files are arbitrary bytes; the line must stay strict UTF-8 JSON, with each byte of
// an ill-formed sequence written as U+FFFD and well-formed characters kept.
TEST(SchemaBlackbox, ProbeLineWithIllFormedUtf8NamesIsStrictJson) {
    // The bytes are chosen so that each kind of damage has a known number of replacements, which
    // the two searches below spell out.
    TempDir dir;
    const std::string path = (dir / "bytes.exr").string();
    const std::string layer = "l\xff\xc3"; // a lone byte, then a sequence cut short by the dot
    // In the last name 0xE9 announces a three-byte sequence, but the letter t cannot continue it.
    // That one byte is replaced, while the t and the well-formed two-byte character after it stay.
    OIIO::ImageSpec spec =
        rgbSpec(2, 2, TD::HALF, {layer + ".R", layer + ".G", layer + ".B", "\xe9t\xc3\xa9"});
    // UTF-8 does not allow surrogates, so none of these three bytes belongs to a valid sequence
    // and each becomes its own replacement: p is followed by three of them.
    spec.attribute("oiio:subimagename", "p\xed\xa0\x80"); // an encoded surrogate
    test::writeImages(path, {spec});

    const ProcessResult r = runHuecast({"probe", path, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(
        r.out.find(R"({"name":"p\ufffd\ufffd\ufffd.l\ufffd\ufffd","channels":["l\ufffd\ufffd.R",)"),
        std::string::npos)
        << r.out;
    // Here the replacement is again an escape, but the well-formed character must appear as its
    // own two bytes, not as an escape.
    EXPECT_NE(r.out.find("\"\\ufffdt\xc3\xa9\""), std::string::npos) << r.out;
    expectAllValid("probe", {r.out});
}

// One command line that must fail, with the error code it must report.
struct FailingRun {
    // Shown by SCOPED_TRACE, so a failed check names its row.
    const char* what;
    std::vector<std::string> args;
    // Must be a key of the statuses map in the test below, whose at() throws for an unknown code.
    const char* code;
    // The default lets rows that need no special stdin, stdout or pipe leave this out.
    ProcessOptions options = {};
};

// Provokes real failures for six error codes and checks the exit status, the code at the start of
// stderr and, at the end, the schema.
TEST(SchemaBlackbox, ErrorLinesOfEveryCodeAreValid) {
    TempDir dir;
    const std::string image = (dir / "plain.exr").string();
    test::writeImage(image, rgbSpec(2, 2));
    for (const char* name : {"shot.1.exr", "shot.3.exr"})
        test::writeImage((dir / name).string(), rgbSpec(2, 2));
    const std::string shots = (dir / "shot.%d.exr").string();
    // The name promises an image and the contents do not, so the failure has to come from reading
    // the file and not from its extension or absence.
    test::writeText((dir / "text.exr").string(), "not an image\n");

    ProcessOptions closedStdout;
    closedStdout.closeStdout = true;
    ProcessOptions progressGone;
    // Gives the program a pipe whose reader has left, so a progress write to it fails. The row
    // that uses it names descriptor 3.
    progressGone.extraPipe = true;
    progressGone.extraReaderGone = true;
    ProcessOptions shortFrame;
    // A 2x2 frame of three floats per pixel takes 2 * 2 * 3 * 4 = 48 bytes, so 7 bytes end in the
    // middle of the first frame.
    shortFrame.input = std::string(7, '\0');
    const std::vector<std::string> toYuv{"--src", "ACEScg", "--out-yuv", "-"};
    // Wraps the words that matter to a row: {"--input", image, "--layer", "nope"} becomes convert
    // --input ... --layer nope --src ACEScg --out-yuv -. The source and output are then in order,
    // so the run fails for the row's own reason. The "no source" row is spelled out by hand
    // because it must lack --src.
    const auto convert = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "convert");
        args.insert(args.end(), toYuv.begin(), toYuv.end());
        return args;
    };

    // The files above decide several rows: shots has frames 1 and 3 only, so the range 1 to 3
    // lacks frame 2, and the inspect row finds the same gap without a range.
    const FailingRun runs[] = {
        {"no command", {}, "bad_arguments"},
        {"bad size", {"convert", "--size", "0x1080"}, "bad_arguments"},
        {"range on a file",
         {"probe", image, "--json", "--first", "1", "--last", "2"},
         "bad_arguments"},
        {"two placeholders", {"probe", (dir / "a.%d.%d.exr").string(), "--json"}, "bad_arguments"},
        {"missing layer", convert({"--input", image, "--layer", "nope"}), "bad_arguments"},
        {"missing input", {"probe", (dir / "missing.exr").string(), "--json"}, "input_error"},
        {"not an image", {"probe", (dir / "text.exr").string(), "--json"}, "input_error"},
        {"gap in range", {"probe", shots, "--json", "--first", "1", "--last", "3"}, "input_error"},
        {"missing directory",
         {"probe", (dir / "none/shot.%d.exr").string(), "--json"},
         "input_error"},
        {"short stdin frame", convert({"--stdin-float", "2x2", "--frames", "1"}), "input_error",
         shortFrame},
        {"unreadable input list",
         {"probe", "--inputs-from", (dir / "no-list.txt").string(), "--json"},
         "input_error"},
        {"probe stdout closed", {"probe", image, "--json"}, "output_error", closedStdout},
        {"progress reader gone", convert({"--input", image, "--progress-fd", "3"}), "output_error",
         progressGone},
        {"no source", {"convert", "--input", image, "--out-yuv", "-"}, "unknown_source"},
        {"missing config", convert({"--input", image, "--config", (dir / "no.ocio").string()}),
         "ocio_error"},
        {"unknown view", convert({"--input", image, "--view", "No Such View"}), "ocio_error"},
        {"gap under a check",
         {"inspect", shots, "--json", "--src", "ACEScg", "--fail-on", "missing"},
         "check_failed"},
    };
    // Two codes share status 3, so the status alone cannot tell an input failure from an output
    // failure; the check of the code in the loop does that.
    const std::map<std::string, int> statuses{{"bad_arguments", 2},  {"input_error", 3},
                                              {"output_error", 3},   {"ocio_error", 4},
                                              {"unknown_source", 5}, {"check_failed", 1}};

    std::vector<std::string> lines;
    for (const FailingRun& run : runs) {
        SCOPED_TRACE(run.what);
        const ProcessResult r = runHuecast(run.args, run.options);
        // A write to a pipe without a reader raises SIGPIPE, which kills a process by default. The
        // program must survive it and report an error line.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, statuses.at(run.code)) << r.err;
        // The error line must be the first thing on stderr, with the code as its first member; any
        // text before it fails here.
        EXPECT_TRUE(r.err.starts_with(std::string("{\"code\":\"") + run.code + "\"")) << r.err;
        lines.push_back(r.err);
    }
    expectAllValid("error", lines);
}

// Each answer of a list is a probe line or an error line, each valid against its schema.
// The schema lists every message: a failure added to the table and not to the schema would give
// lines an application checking them refuses.
TEST(SchemaBlackbox, EveryLineOfTheFailureTableIsValid) {
    std::vector<std::string> lines;
    for (const Failure* failure : failures::all)
        lines.emplace_back(failure->line);
    // Obtained through a call that takes the command table, so it is added by hand beside the
    // failures::all entries.
    lines.emplace_back(unknownCommand(commandTable()).line);
    expectAllValid("error", lines);
}

// The schemas' enumerations are the tables': the version line's commands in the table's order, and
// each code's messages, no more and no fewer.
TEST(SchemaBlackbox, EnumerationsAreTheTables) {
    const std::string schemas = std::string(HUECAST_SOURCE_DIR) + "/schemas/";
    // Prints one entry per line: "command" and a word for each command, then a code and a message
    // for each error. A schema case may list its messages as an enum or hold a single const; the
    // default given to get() turns the second form into a list of one.
    const std::string listing = R"(import json, sys
version = json.load(open(sys.argv[1]))
for word in version["properties"]["commands"]["items"]["enum"]:
    print("command", word)
error = json.load(open(sys.argv[2]))
for case in error["oneOf"]:
    message = case["properties"]["message"]
    for text in message.get("enum", [message.get("const")]):
        print(case["properties"]["code"]["const"], text)
)";
    // With -c Python puts "-c" in argv[0], so the version schema is argv[1] and the error schema
    // argv[2]; the order here must match the script.
    const ProcessResult r = test::runProgram(
        {"python3", "-c", listing, schemas + "version.schema.json", schemas + "error.schema.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Commands go in a vector because their order is compared; messages go in a set, where order
    // and repeats do not count.
    std::vector<std::string> commands;
    std::set<std::string> messages;
    for (const std::string& line : test::linesOf(r.out)) {
        // The prefix with its space is 8 characters long, which is what substr(8) cuts off.
        if (line.starts_with("command "))
            commands.push_back(line.substr(8));
        else
            messages.insert(line);
    }
    std::vector<std::string> tableCommands;
    for (const CommandEntry& command : commandTable())
        tableCommands.emplace_back(command.word);
    EXPECT_EQ(commands, tableCommands);
    std::set<std::string> tableMessages;
    // Joins code and message with one space, just as Python's print joins its two arguments; both
    // sides have to build the same text.
    for (const Failure* failure : failures::all)
        tableMessages.insert(std::string(failure->code) + ' ' + failure->message);
    // The schema lists this message too, so leaving it out would make the two sets differ.
    const Failure& selectCommand = unknownCommand(commandTable());
    tableMessages.insert(std::string(selectCommand.code) + ' ' + selectCommand.message);
    EXPECT_EQ(messages, tableMessages);
}

// A list mixes good and bad entries in one run, and each entry must get its own answer on stdout.
TEST(SchemaBlackbox, InputListAnswersAreValid) {
    TempDir dir;
    const std::string image = (dir / "plain.exr").string();
    test::writeImage(image, rgbSpec(2, 2));
    test::writeText((dir / "text.exr").string(), "not an image\n");
    // Six entries: the image, a missing file, a text file, an empty line, a pattern with two
    // placeholders, and the image again without a line end. The empty line counts as a failing
    // entry, the repeated image is answered again, and the last entry is read although no newline
    // closes it.
    test::writeText((dir / "list.txt").string(), image + "\n" + (dir / "missing.exr").string() +
                                                     "\n" + (dir / "text.exr").string() + "\n\n" +
                                                     (dir / "a.%d.%d.exr").string() + "\n" + image);
    const ProcessResult r =
        runHuecast({"probe", "--inputs-from", (dir / "list.txt").string(), "--json"});
    // Failed entries show in the exit status, but their error lines are answers and belong on
    // stdout, so stderr stays empty.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> probeLines;
    std::vector<std::string> errorLines;
    std::istringstream answers(r.out);
    // getline drops the newline, so it is put back for the schema check. Lines are sorted by their
    // first member: an error line starts with its code.
    for (std::string line; std::getline(answers, line);)
        (line.starts_with("{\"code\":") ? errorLines : probeLines).push_back(line + "\n");
    // The two probe lines are the image listed twice; the four errors are the missing file, the
    // text file, the empty line and the double placeholder.
    EXPECT_EQ(probeLines.size(), 2u);
    EXPECT_EQ(errorLines.size(), 4u);
    expectAllValid("probe", probeLines);
    expectAllValid("error", errorLines);
}

// Covers progress from an image sequence, from raw frames on stdin and from a preview run. The
// lines are read from the extra pipe, since stdout may carry pixels.
TEST(SchemaBlackbox, ProgressLinesAreValid) {
    TempDir dir;
    for (const char* name : {"plate.0007.exr", "plate.0008.exr", "plate.0009.exr"})
        test::writeImage((dir / name).string(), rgbSpec(4, 2));
    ProcessOptions options;
    options.extraPipe = true;
    const ProcessResult files =
        runHuecast({"convert", "--input", (dir / "plate.%04d.exr").string(), "--src", "ACEScg",
                    "--out-yuv", "-", "--progress-fd", "3"},
                   options);
    // Two frames of 2x2 pixels with three floats each: 2 * 2 * 2 * 3 * 4 = 96 bytes. The same
    // options serve the preview run below, which reads the same two frames.
    options.input = std::string(2 * 2 * 2 * 3 * sizeof(float), '\0');
    const ProcessResult piped =
        runHuecast({"convert", "--stdin-float", "2x2", "--frames", "2", "--src", "ACEScg",
                    "--out-float", (dir / "out").string(), "--progress-fd", "3"},
                   options);
    // A preview's first line carries its LUT's error.
    const ProcessResult preview = runHuecast({"convert", "--stdin-float", "2x2", "--frames", "2",
                                              "--src", "ACEScg", "--out-yuv", "-", "--progress-fd",
                                              "3", "--precision", "preview", "--lut-size", "9"},
                                             options);
    for (const ProcessResult* r : {&files, &piped, &preview}) {
        EXPECT_EQ(r->status, 0) << r->err;
        EXPECT_EQ(r->err, "");
    }
    // One line per frame; each must pass on its own.
    EXPECT_EQ(std::count(files.extra.begin(), files.extra.end(), '\n'), 3) << files.extra;
    EXPECT_EQ(std::count(piped.extra.begin(), piped.extra.end(), '\n'), 2) << piped.extra;
    EXPECT_NE(preview.extra.find("\"lutError\""), std::string::npos) << preview.extra;
    // Each element here is the whole text of one run, so a single verdict covers several lines.
    expectAllValid("progress", {files.extra, piped.extra, preview.extra});
}

// The bake line of these words, from a successful run.
std::string bakeLine(const std::vector<std::string>& words) {
    // Checks with EXPECT rather than ASSERT because a fatal assertion needs a function returning
    // void. After a failed run the caller still gets whatever was on stdout, and its schema check
    // is likely to fail as well.
    std::vector<std::string> args{"bake"};
    args.insert(args.end(), words.begin(), words.end());
    const ProcessResult r = runHuecast(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

// Both forms, with and without their optional parts: textures of each dimension, the
// single-texture shader with its measured error, and each file format with its own shaper.
TEST(SchemaBlackbox, BakeLinesOfEveryFormAreValid) {
    TempDir dir;
    const std::vector<std::vector<std::string>> runs{
        {"--src", "ACEScg", "--shader", "glsl-4.0"},
        {"--src", "ACEScg", "--shader", "glsl-es-3.0", "--lut-size", "17", "--function-name",
         "_view2"},
        // 16-bit tables, and 32-bit ones with the extension they need.
        {"--src", "ACEScg", "--shader", "glsl-es-3.0", "--display", "ST2084-P3-D65 - Display"},
        {"--src", "ACEScg", "--shader", "glsl-es-3.0", "--display", "ST2084-P3-D65 - Display",
         "--texture-format", "float"},
        {"--src", "ACEScg", "--lut", "clf", "--out-lut", (dir / "view.clf").string(), "--look",
         "ACES 1.3 Reference Gamut Compression"},
        {"--src", "ACEScg", "--lut", "cube", "--out-lut", (dir / "view.cube").string()},
        {"--src", "ACEScct", "--lut", "cube", "--out-lut", (dir / "log.cube").string(),
         "--lut-size", "9"},
    };
    // Each run is baked in turn and all lines are judged in one call, so the position of a bad
    // verdict matches the position of its words in runs.
    std::vector<std::string> lines;
    for (const std::vector<std::string>& words : runs)
        lines.push_back(bakeLine(words));
    expectAllValid("bake", lines);
}

// A valid line with one piece of text replaced, and whether the result must still pass.
struct Mutation {
    // Only the first place where this text occurs is changed. To reach a later one, include enough
    // of its surroundings to make it unique.
    const char* from;
    const char* to;
    bool valid;
};

// Judges the line as it is and one altered copy per mutation. Mutations do not add up: each starts
// again from the unchanged line.
void expectVerdicts(const std::string& schema, const std::string& line,
                    const std::vector<Mutation>& mutations) {
    // The unchanged line takes index 0, so the verdict at index i belongs to mutation i - 1.
    std::vector<std::string> outputs{line};
    for (const Mutation& m : mutations) {
        std::string mutated = line;
        const size_t at = mutated.find(m.from);
        ASSERT_NE(at, std::string::npos) << m.from; // else the case would test nothing
        outputs.push_back(mutated.replace(at, std::string(m.from).size(), m.to));
    }
    const std::vector<std::string> found = test::schemaVerdicts(schema, outputs);
    ASSERT_EQ(found.size(), outputs.size());
    // If the unchanged line were refused, each expected refusal below could come from that same
    // cause and prove nothing.
    EXPECT_EQ(found[0], "valid") << line;
    for (size_t i = 1; i < outputs.size(); ++i) {
        const Mutation& m = mutations[i - 1];
        // A refusal has to carry the "invalid: " prefix; merely differing from "valid" is not
        // enough, so some other answer from the validator cannot pass for one.
        if (m.valid)
            EXPECT_EQ(found[i], "valid") << outputs[i];
        else
            EXPECT_TRUE(found[i].starts_with("invalid: ")) << outputs[i] << found[i];
    }
}

// Uses handwritten lines, so each value is known and can be named in full by a mutation. Most rows
// break one rule; the rows marked true show that the schema is not too strict.
TEST(SchemaBlackbox, ValidatorRejectsMutatedLines) {
    const std::string probeLine =
        R"({"width":1920,"height":1080,"displayWindow":{"x":0,"y":0,"width":1920,"height":1080},)"
        R"("dataWindow":{"x":0,"y":0,"width":1920,"height":1080},"frames":{"first":0,"last":0,)"
        R"("count":1},"layers":[{"name":"RGBA","channels":["R","G","B","A"]}],"bitDepth":16,)"
        R"("colorSpaceHint":"ACEScg","hintSource":"file_rules","pixelAspect":1})"
        "\n";
    // Text that occurs several times is picked by its neighbors: the height followed by "frames"
    // is the data window's, while the bare height with a comma is the image's own. For x the limit
    // is the 32-bit minimum: -2147483648 passes and one less fails. The hint and its source may be
    // null only together, so nulling one of them fails and nulling both passes.
    expectVerdicts(
        "probe", probeLine,
        {
            {R"("height":1080,)", "", false},
            {R"("width":1920,)", R"("width":"1920",)", false},
            {R"("x":0,)", R"("x":-2147483649,)", false},
            {R"("x":0,)", R"("x":-2147483648,)", true},
            {R"("width":1920,"height":1080},"dataWindow")", R"("width":1920},"dataWindow")", false},
            {R"("height":1080},"frames")", R"("height":1080,"z":0},"frames")", false},
            {R"("count":1)", R"("count":0)", false},
            {R"("first":0)", R"("first":0.5)", false},
            {R"("bitDepth":16)", R"("bitDepth":null)", false},
            {R"([{"name":"RGBA","channels":["R","G","B","A"]}])", "[]", false},
            {R"(["R","G","B","A"])", "[]", false},
            {R"("name":"RGBA")", R"("name":"")", false},
            {R"("name":"RGBA")", "\"name\":\"RGB\xff\"", false},
            {R"("hintSource":"file_rules")", R"("hintSource":"guess")", false},
            {R"("hintSource":"file_rules")", R"("hintSource":null)", false},
            {R"("colorSpaceHint":"ACEScg")", R"("colorSpaceHint":null)", false},
            {R"("ACEScg","hintSource":"file_rules")", R"(null,"hintSource":null)", true},
            {R"("pixelAspect":1)", R"("pixelAspect":1e-05)", true},
            {R"("pixelAspect":1)", R"("pixelAspect":-0.5)", true},
            {R"("pixelAspect":1)", R"("pixelAspect":"1")", false},
            {R"("pixelAspect":1)", R"("pixelAspect":NaN)", false},
            {R"("pixelAspect":1)", R"("pixelAspect":1,"fps":24)", false},
            // The members of --detail only come all together.
            {R"(["R","G","B","A"]})", R"(["R","G","B","A"],"sampleType":"half","deep":false})",
             false},
            {R"("pixelAspect":1})", R"("pixelAspect":1,"movie":false})", false},
            {"}\n", "} \n", false},
            {"}\n", "}", false},
        });

    // The numbers agree with each other: frames 1 to 5 make five, of which 3 and 4 are missing,
    // leaving a count of 3.
    const std::string detailLine =
        R"({"width":4,"height":3,"displayWindow":{"x":0,"y":0,"width":4,"height":3},)"
        R"("dataWindow":{"x":0,"y":0,"width":4,"height":3},"frames":{"first":1,"last":5,)"
        R"("count":3},"layers":[{"name":"RGBA","channels":["R","G","B"],"sampleType":"half",)"
        R"("deep":false}],"bitDepth":16,"colorSpaceHint":null,"hintSource":null,)"
        R"("pixelAspect":1,"defaultLayer":"RGBA","defaultLayerMessage":null,)"
        R"("missingFrames":[3,4],"missingFrameCount":2,"movie":false})"
        "\n";
    // A default layer and its message exclude each other: one is null when the other is set, and
    // just certain messages may stand in for a layer. Emptying the missing frame list passes
    // although the count stays 2, so the schema does not tie the list's length to the count.
    expectVerdicts(
        "probe", detailLine,
        {
            {R"(,"movie":false)", "", false},
            {R"(,"missingFrames":[3,4])", "", false},
            {R"(,"sampleType":"half","deep":false)", "", false},
            {R"(,"deep":false)", "", false},
            {R"("sampleType":"half")", R"("sampleType":"f16")", false},
            {R"("deep":false)", R"("deep":1)", false},
            {R"("defaultLayer":"RGBA")", R"("defaultLayer":null)", false},
            {R"("RGBA","defaultLayerMessage":null)",
             R"(null,"defaultLayerMessage":"Select an RGB layer for this image.")", true},
            {R"("RGBA","defaultLayerMessage":null)",
             R"(null,"defaultLayerMessage":"Select an image sequence, not a movie.")", true},
            {R"("RGBA","defaultLayerMessage":null)",
             R"(null,"defaultLayerMessage":"Cannot open the image.")", false},
            {R"("defaultLayerMessage":null)", R"("defaultLayerMessage":"Select a flat RGB layer.")",
             false},
            {"[3,4]", "[3.5]", false},
            {"[3,4]", "[]", true},
            {R"("missingFrameCount":2)", R"("missingFrameCount":-1)", false},
            {R"("movie":false)", R"("movie":true)", true},
            {R"("movie":false)", R"("movie":0)", false},
            {R"("movie":false)", R"("movie":false,"fps":24)", false},
        });

    // Messages are fixed texts bound to their code: dropping the final period fails, and so does a
    // message of another code, while another input_error message passes.
    expectVerdicts("error", "{\"code\":\"input_error\",\"message\":\"Cannot open the image.\"}\n",
                   {
                       {"input_error", "fatal_error", false},
                       {"Cannot open the image.", "Cannot open the image", false},
                       // A message that belongs to another code.
                       {"Cannot open the image.", "Select the source color space.", false},
                       {"Cannot open the image.", "Cannot process the input.", true},
                       {R"(,"message":"Cannot open the image.")", "", false},
                       {R"(."})", R"(.","status":3})", false},
                   });

    // Frames count from 1, so 0 fails. The upper limit is the largest unsigned 64-bit value; one
    // more fails, which also shows that the validator does not round to doubles, where the two
    // numbers would be equal. In the last row the first line is still good and the second lacks
    // "of": one bad line spoils the whole output.
    expectVerdicts("progress", "{\"frame\":1,\"of\":3}\n",
                   {
                       {R"("frame":1)", R"("frame":-1)", false},
                       {R"("frame":1)", R"("frame":0)", false},
                       {R"("frame":1)", R"("frame":"1")", false},
                       {R"("frame":1)", R"("frame":1.5)", false},
                       {R"("of":3)", R"("of":0)", false},
                       {R"(,"of":3)", "", false},
                       {R"("of":3)", R"("of":3,"eta":2)", false},
                       {R"("frame":1,"of":3)",
                        R"("frame":18446744073709551615,"of":18446744073709551615)", true},
                       {R"("of":3)", R"("of":18446744073709551616)", false},
                       {"}\n", "}\n{\"frame\":2}\n", false},
                   });

    // Here maxFloat may be null but not negative or absent, and unknown members are refused inside
    // lutError as well.
    expectVerdicts("progress",
                   R"({"frame":1,"of":3,"lutError":{"maxFloat":0.25,"bits8":{"max":30.5,"p999":2},)"
                   R"("bits10":{"max":122,"p999":8},"samples":336903}})"
                   "\n",
                   {
                       {R"("maxFloat":0.25)", R"("maxFloat":null)", true},
                       {R"("maxFloat":0.25)", R"("maxFloat":-1)", false},
                       {R"("maxFloat":0.25,)", "", false},
                       {R"("p999":2)", R"("p999":"2")", false},
                       {R"(,"bits10":{"max":122,"p999":8})", "", false},
                       {R"("samples":336903)", R"("samples":0)", false},
                       {R"("samples":336903)", R"("samples":336903,"size":65)", false},
                   });
}

// Mutations of real lines, so that the schema is proven against what bake prints.
TEST(SchemaBlackbox, ValidatorRejectsMutatedBakeLines) {
    TempDir dir;
    // The text from `from` up to the first of `ends` after it: a member whose value the run
    // decides, such as "maxFloat":0.14488.
    const auto textFrom = [](const std::string& line, const std::string& from, const char* ends) {
        // The search for an end character starts at the match itself, so from must not contain one
        // of ends. The end character is left out of the result. Without a match the test is marked
        // as failed and from is returned, which keeps substr from throwing.
        const size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? from : line.substr(at, line.find_first_of(ends, at) - at);
    };

    const std::string shaderLine =
        bakeLine({"--src", "ACEScg", "--shader", "glsl-4.0", "--lut-size", "17"});
    // The same shaper as a valid table: only a .cube file holds one.
    const std::string logShaper = textFrom(shaderLine, R"("shaper":{)", "}");
    // The text taken above stops before the closing brace, so the new member lands inside the
    // shaper object when it replaces the old text.
    std::string tableShaper = logShaper + R"(,"points":4096)";
    // Six is the length of "log2" with its quotes. If the shaper were of another kind, find would
    // return npos and replace would throw.
    tableShaper.replace(tableShaper.find(R"("log2")"), 6, R"("table")");
    // Mutation holds plain pointers, so logShaper and tableShaper have to stay alive and unchanged
    // until this call returns.
    expectVerdicts(
        "bake", shaderLine,
        {
            {R"("language":"glsl-4.0")", R"("language":"glsl-4.1")", false},
            {R"("functionName":"huecastView")", R"("functionName":"9view")", false},
            {R"("dimensions":3)", R"("dimensions":4)", false},
            // A 3D LUT is RGB.
            {R"("channels":3)", R"("channels":1)", false},
            {R"("interpolation":"nearest")", R"("interpolation":"cubic")", false},
            {R"("interpolation":"nearest")", R"("interpolation":"tetrahedral")", true},
            {R"("format":"RGB32F")", R"("format":"R32F")", false},
            {R"("format":"RGB32F")", R"("format":"RGB16F")", true},
            {R"("filter":"nearest")", R"("filter":"tetrahedral")", false},
            {R"("filter":"nearest",)",
             R"("filter":"nearest","requires":["OES_texture_float_linear"],)", false},
            {R"("data":")", R"("data":"*)", false},
            {R"("uniforms":[])", R"("uniforms":[{"name":"e","type":"double","value":null}])", true},
            {R"("uniforms":[])", R"("uniforms":[{"name":"e","type":"bool","value":1}])", false},
            // The single-texture form always comes with its error.
            {R"(,"error":{)", R"(,"errors":{)", false},
            {logShaper.c_str(), tableShaper.c_str(), false},
            {R"("kind":"log2")", R"("kind":"linear")", false},
            {R"("size":17)", R"("size":130)", false},
            {R"("looks":null)", R"("looks":"A look")", true},
            {R"("looks":null)", R"("looks":"")", false},
            {R"(,"cccid":null)", "", false},
        });

    // A .cube file is the form that holds its shaper as a table, so this line already has the
    // points member the shader line lacks.
    const std::string cubeLine =
        bakeLine({"--src", "ACEScg", "--lut", "cube", "--out-lut", (dir / "view.cube").string()});
    // The error is measured by the run, so its number is cut from the line instead of being
    // written here. The text ends before the comma, which the replacement must therefore leave out
    // too.
    const std::string maxFloat = textFrom(cubeLine, R"("maxFloat":)", ",");
    const std::string bits8 = textFrom(cubeLine, R"("bits8":{"max":)", ",");
    // The 8-bit error may reach 255, the widest gap between two 8-bit codes, so 255 passes and 256
    // fails. The row for samples puts a minus sign before whatever number the run printed.
    expectVerdicts(
        "bake", cubeLine,
        {
            // A CLF holds the log2 shaper itself, never its table.
            {R"("format":"cube")", R"("format":"clf")", false},
            {R"(,"points":4096)", "", false},
            {R"("offset":)", R"("step":)", false},
            {maxFloat.c_str(), R"("maxFloat":null)", true},
            {maxFloat.c_str(), R"("maxFloat":-1)", false},
            {bits8.c_str(), R"("bits8":{"max":255)", true},
            {bits8.c_str(), R"("bits8":{"max":256)", false},
            {R"("samples":)", R"("samples":-)", false},
            {R"("source":"ACEScg")", R"("source":"")", false},
            // A LUT file's members under a shader.
            {R"({"lut":)",
             R"({"shader":{"language":"glsl-4.0","functionName":"f","text":"t"},"textures":[],)"
             R"("uniforms":[],"lut":)",
             false},
        });
}

} // namespace
} // namespace huecast
