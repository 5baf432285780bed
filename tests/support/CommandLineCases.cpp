// The shared command-line cases, and a readable print of Options for failure messages.
#include "CommandLineCases.h"

#include <iomanip>

namespace huecast {

namespace {

std::ostream& operator<<(std::ostream& out, const FrameSize& size) {
    return out << size.width << 'x' << size.height;
}

template <class T> std::ostream& operator<<(std::ostream& out, const std::optional<T>& value) {
    if (value)
        return out << *value;
    return out << "none";
}

} // namespace

void PrintTo(const Options& o, std::ostream* out) {
    static constexpr const char* commands[] = {"probe", "convert", "config", "version"};
    *out << "{command=" << commands[static_cast<int>(o.command)] << " outYuv=" << o.outYuv
         << " dither=" << o.dither << " frameCount=" << o.frameCount
         << " progressFd=" << o.progressFd << " firstFrame=" << o.firstFrame
         << " lastFrame=" << o.lastFrame << " stdinSize=" << o.stdinSize
         << " outputSize=" << o.outputSize << " inputPath=" << std::quoted(o.inputPath)
         << " inputsFrom=" << std::quoted(o.inputsFrom) << " layer=" << std::quoted(o.layer)
         << " srcColorSpace=" << std::quoted(o.srcColorSpace)
         << " lookFile=" << std::quoted(o.lookFile) << " cccid=" << std::quoted(o.cccid)
         << " outFloatDir=" << std::quoted(o.outFloatDir) << " config=" << std::quoted(o.config)
         << " display=" << std::quoted(o.display) << " view=" << std::quoted(o.view)
         << " looks=" << std::quoted(o.looks) << " colorSpace=" << std::quoted(o.colorSpace)
         << " check=" << o.check << " detail=" << o.detail
         << " yuvFormat=" << static_cast<int>(o.yuvFormat) << '}';
}

namespace test {

namespace {

CommandLineCase refused(std::vector<std::string> words, const Failure& failure) {
    return {std::move(words), &failure};
}

// An accepted line: the default Options with the given changes.
CommandLineCase accepted(std::vector<std::string> words, void (*changes)(Options&)) {
    Options options;
    changes(options);
    return {std::move(words), std::move(options)};
}

CommandLineCase onWritableStdout(CommandLineCase c) {
    c.needsWritableStdout = true;
    return c;
}

// Each refused line is faulty in a way that names one failure; where a line has two faults the
// expected failure shows which check comes first.
std::vector<CommandLineCase> allCases() {
    using namespace failures;
    return {
        refused({}, selectCommand),
        refused({"help"}, selectCommand),
        refused({"Probe", "a.exr", "--json"}, selectCommand),
        refused({"--input", "a.exr"}, selectCommand),
        refused({"probe"}, specifyInputFile),
        refused({"probe", "a.exr"}, probeWithoutJson),
        refused({"probe", "--json"}, probeWithoutJson),
        refused({"probe", "a.exr", "--json", "--json"}, duplicateOption),
        refused({"probe", "a.exr", "--json", "--src", "x"}, unknownProbeOption),
        refused({"probe", "a.exr", "--json", "--check"}, missingValue),
        refused({"probe", "a.exr", "--json", "--config"}, missingValue),
        refused({"probe", "a.exr", "--json", "--last"}, missingValue),
        refused({"probe", "a.exr", "--json", "--no-dither"}, missingValue),
        refused({"probe", "a.exr", "--json", "--no-dither", "x"}, unknownProbeOption),
        refused({"probe", "a.exr", "--json", "--first", "5"}, invalidFrameRange),
        refused({"probe", "a.exr", "--json", "--last", "5"}, invalidFrameRange),
        refused({"probe", "a.exr", "--json", "--first", "5", "--last", "4"}, invalidFrameRange),
        // The frame range is checked before the presence of --json.
        refused({"probe", "a.exr", "--first", "5", "--last", "4"}, invalidFrameRange),
        refused({"probe", "a.exr", "--json", "--first", "1.5", "--last", "4"}, notAnInteger),
        // The input list is named only in the place of the input; elsewhere the word is unknown.
        refused({"probe", "--inputs-from"}, missingValue),
        refused({"probe", "--inputs-from", "", "--json"}, missingValue),
        refused({"probe", "--inputs-from", "--json"}, missingValue),
        refused({"probe", "--inputs-from", "list.txt"}, probeWithoutJson),
        refused({"probe", "--inputs-from", "list.txt", "--json", "--first", "3"},
                invalidFrameRange),
        refused({"probe", "--inputs-from", "list.txt", "--json", "--inputs-from", "x"},
                duplicateOption),
        refused({"probe", "--inputs-from", "list.txt", "--json", "--display", "x"},
                unknownProbeOption),
        refused({"probe", "a.exr", "--json", "--inputs-from", "list.txt"}, unknownProbeOption),
        refused({"probe", "a.exr", "--inputs-from", "list.txt", "--json"}, unknownProbeOption),
        refused({"probe", "a.exr", "--json", "--inputs-from"}, missingValue),
        refused({"convert", "--inputs-from", "list.txt", "--out-yuv", "-"}, unknownOption),
        refused({"--inputs-from", "list.txt", "probe"}, selectCommand),
        refused({"config"}, configWithoutJson),
        refused({"config", "--check", "--colorspace", "ACEScg"}, configWithoutJson),
        refused({"config", "--json", "--json"}, duplicateOption),
        refused({"config", "--json", "--colorspace"}, missingValue),
        refused({"config", "--json", "--colorspace", ""}, missingValue),
        refused({"config", "--json", "--display", "D"}, unknownConfigOption),
        refused({"config", "--json", "--first", "1", "--last", "2"}, unknownConfigOption),
        refused({"config", "--json", "--no-dither", "x"}, unknownConfigOption),
        refused({"Config", "--json"}, selectCommand),
        refused({"--version", "--json"}, versionNotAlone),
        refused({"--version", "config"}, versionNotAlone),
        refused({"--standby", "--version"}, standbyNotAlone),
        refused({"--standby", "probe", "a.exr", "--json"}, standbyNotAlone),
        refused({"probe", "a.exr", "--json", "--standby", "x"}, unknownProbeOption),
        refused({"version"}, selectCommand),
        refused({"-v"}, selectCommand),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--colorspace", "x"},
                unknownOption),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--check"}, missingValue),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--look"}, missingValue),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format", "yuv420p10"},
                unknownYuvFormat),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format", "P010LE"},
                unknownYuvFormat),
        refused({"convert", "--input", "a.exr", "--out-float", "d", "--yuv-format", "p010le"},
                yuvFormatWithoutYuv),
        // Even the default format names a YUV stream that the line does not write.
        refused({"convert", "--input", "a.exr", "--out-float", "d", "--yuv-format", "yuv420p"},
                yuvFormatWithoutYuv),
        refused({"probe", "a.exr", "--json", "--yuv-format", "p010le"}, unknownProbeOption),
        // --detail is probe's alone: elsewhere an unknown word, taken to have a value.
        refused({"probe", "a.exr", "--json", "--detail", "--detail"}, duplicateOption),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--detail"}, missingValue),
        refused({"convert", "--input", "a.exr", "--detail", "x", "--out-yuv", "-"}, unknownOption),
        refused({"config", "--json", "--detail"}, missingValue),
        refused({"config", "--json", "--detail", "x"}, unknownConfigOption),
        refused({"probe", "a.exr", "--detail"}, probeWithoutJson),
        refused({"convert"}, notOneInputMode),
        refused({"convert", "--input", "a.exr"}, notOneOutputMode),
        refused({"convert", "--input", "a.exr", "--out-yuv", "out.yuv"}, unknownOption),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--out-float", "frames"},
                notOneOutputMode),
        refused({"convert", "--input", "a.exr", "--json", "x"}, unknownOption),
        refused({"convert", "--input", "a.exr", "--Layer", "x"}, unknownOption),
        refused({"convert", "--input", "a.exr", "--bogus"}, missingValue),
        refused({"convert", "--input", "a.exr", "--stdin-float", "2x2", "--out-yuv", "-"},
                notOneInputMode),
        refused({"convert", "--out-yuv", "-"}, notOneInputMode),
        refused({"convert", "--stdin-float", "1920x1080", "--out-yuv", "-"},
                stdinWithoutFrameCount),
        refused({"convert", "--stdin-float", "2x2", "--frames", "-1", "--out-yuv", "-"},
                stdinWithoutFrameCount),
        refused({"convert", "--stdin-float", "2x2", "--frames", "3", "--layer", "diffuse",
                 "--out-yuv", "-"},
                stdinWithoutFrameCount),
        refused({"convert", "--stdin-float", "2x2", "--frames", "3", "--first", "1", "--last", "3",
                 "--out-yuv", "-"},
                stdinWithoutFrameCount),
        // The input mode is settled before the output mode.
        refused({"convert", "--stdin-float", "2x2"}, stdinWithoutFrameCount),
        refused({"convert", "--stdin-float", "2x2", "--frames", "3"}, notOneOutputMode),
        refused({"convert", "--input", "a.exr", "--frames", "3", "--out-yuv", "-"},
                framesWithoutStdin),
        refused({"convert", "--input", "a.exr", "--frames", "0", "--out-yuv", "-"},
                framesWithoutStdin),
        refused({"convert", "--input", "a.exr", "--frames", "3"}, framesWithoutStdin),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid", "shot1"},
                cccidWithoutLookFile),
        // The frame range is checked before the input mode.
        refused({"convert", "--first", "2", "--last", "1"}, invalidFrameRange),
        // The line is refused before a configuration would be looked at.
        refused({"convert", "--config", "missing.ocio", "--input", "a.exr"}, notOneOutputMode),
        refused({"convert", "--src", "--view", "x"}, missingValue),
        refused({"convert", "--src", "--view"}, missingValue),
        refused({"convert", "--layer", ""}, missingValue),
        refused({"convert", "--input", "a.exr", "--out-yuv"}, missingValue),
        // A repeated word is refused before its missing value is noticed.
        refused({"convert", "--layer", "a", "--layer"}, duplicateOption),
        refused({"convert", "--no-dither", "--no-dither"}, duplicateOption),
        // Values are parsed where they stand, before later words are looked at.
        refused({"convert", "--frames", "abc", "--bogus", "x"}, notAnInteger),
        refused({"convert", "--size", "1920X1080", "--bogus", "x"}, notDimensions),
        refused({"convert", "--size", "1920X1080"}, notDimensions),
        refused({"convert", "--size", "+5x5"}, notAnInteger),
        refused({"convert", "--size", "0x1080"}, nonPositiveDimensions),
        refused({"convert", "--stdin-float", "0x1080"}, nonPositiveDimensions),
        refused({"convert", "--stdin-float", "2147483647x2147483647"}, dimensionsTooLarge),
        refused({"convert", "--progress-fd", "0"}, unwritableProgress),
        refused({"convert", "--progress-fd", "-1"}, unwritableProgress),
        refused({"convert", "--progress-fd", "3x"}, notAnInteger),

        // Every field written out: the defaults are part of the interface.
        accepted({"convert", "--input", "a.exr", "--out-yuv", "-"},
                 [](Options& o) {
                     o.command = Command::convert;
                     o.outYuv = true;
                     o.dither = true;
                     o.frameCount = 0;
                     o.progressFd = -1;
                     o.firstFrame = std::nullopt;
                     o.lastFrame = std::nullopt;
                     o.stdinSize = std::nullopt;
                     o.outputSize = std::nullopt;
                     o.inputPath = "a.exr";
                     o.inputsFrom = "";
                     o.layer = "";
                     o.srcColorSpace = "";
                     o.lookFile = "";
                     o.cccid = "";
                     o.outFloatDir = "";
                     o.config = "ocio://studio-config-latest";
                     // Left to the configuration, which convert loads later.
                     o.display = "";
                     o.view = "";
                     o.looks = "";
                     o.colorSpace = "";
                     o.check = false;
                     o.detail = false;
                     o.yuvFormat = YuvFormat::yuv420p;
                 }),
        accepted({"convert", "--yuv-format", "yuv420p10le", "--stdin-float", "3x3", "--frames", "1",
                  "--out-yuv", "-"},
                 [](Options& o) {
                     o.outYuv = true;
                     o.yuvFormat = YuvFormat::yuv420p10le;
                     o.stdinSize = FrameSize{3, 3};
                     o.frameCount = 1;
                 }),
        accepted({"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format", "p010le"},
                 [](Options& o) {
                     o.outYuv = true;
                     o.yuvFormat = YuvFormat::p010le;
                     o.inputPath = "a.exr";
                 }),
        accepted({"convert", "--input", "a.exr", "--out-yuv", "-", "--look", "+grade, -warm",
                  "--look-file", "look.cc"},
                 [](Options& o) {
                     o.outYuv = true;
                     o.inputPath = "a.exr";
                     o.looks = "+grade, -warm";
                     o.lookFile = "look.cc";
                 }),
        accepted({"config", "--json"}, [](Options& o) { o.command = Command::config; }),
        accepted({"config", "--check", "--colorspace", "-", "--config", "ocio://default", "--json"},
                 [](Options& o) {
                     o.command = Command::config;
                     o.check = true;
                     o.colorSpace = "-";
                     o.config = "ocio://default";
                 }),
        accepted({"--version"}, [](Options& o) { o.command = Command::version; }),
        accepted({"--standby"}, [](Options& o) { o.command = Command::standby; }),
        accepted({"--standby", "--error-detail"},
                 [](Options& o) {
                     o.command = Command::standby;
                     o.errorDetail = true;
                 }),
        accepted({"probe", "a.exr", "--config", "c.ocio", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "a.exr";
                     o.config = "c.ocio";
                 }),
        accepted({"probe", "a.exr", "--detail", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "a.exr";
                     o.detail = true;
                 }),
        accepted({"probe", "--inputs-from", "list.txt", "--json", "--detail"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputsFrom = "list.txt";
                     o.detail = true;
                 }),
        accepted({"probe", "--inputs-from", "-", "--json", "--config", "c.ocio"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputsFrom = "-";
                     o.config = "c.ocio";
                 }),
        accepted({"convert",  "--no-dither",   "--view",      "V",       "--out-float", "out/",
                  "--cccid",  "shot1",         "--look-file", "look.cc", "--display",   "D",
                  "--config", "c.ocio",        "--src",       "-",       "--layer",     "diffuse",
                  "--size",   "640x360",       "--first",     "-5",      "--last",      "-5",
                  "--input",  "plate.%04d.exr"},
                 [](Options& o) {
                     o.dither = false;
                     o.firstFrame = -5;
                     o.lastFrame = -5;
                     o.outputSize = FrameSize{640, 360};
                     o.inputPath = "plate.%04d.exr";
                     o.layer = "diffuse";
                     o.srcColorSpace = "-";
                     o.lookFile = "look.cc";
                     o.cccid = "shot1";
                     o.outFloatDir = "out/";
                     o.config = "c.ocio";
                     o.display = "D";
                     o.view = "V";
                 }),
        accepted({"convert", "--stdin-float", "1920x1080", "--frames", "007", "--out-yuv", "-",
                  "--size", "2x2"},
                 [](Options& o) {
                     o.outYuv = true;
                     o.frameCount = 7;
                     o.stdinSize = FrameSize{1920, 1080};
                     o.outputSize = FrameSize{2, 2};
                 }),
        accepted({"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid", "shot1",
                  "--look-file", "look.ccc"},
                 [](Options& o) {
                     o.outYuv = true;
                     o.inputPath = "a.exr";
                     o.lookFile = "look.ccc";
                     o.cccid = "shot1";
                 }),
        accepted({"probe", "shots/plate.%04d.exr", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "shots/plate.%04d.exr";
                 }),
        accepted({"probe", "a.exr", "--first", "-3", "--last", "2", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.firstFrame = -3;
                     o.lastFrame = 2;
                     o.inputPath = "a.exr";
                 }),
        accepted({"probe", "a.exr", "--json", "--first", "5", "--last", "5"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.firstFrame = 5;
                     o.lastFrame = 5;
                     o.inputPath = "a.exr";
                 }),
        // The word after probe is always the input, even when it looks like an option.
        accepted({"probe", "--json", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "--json";
                 }),
        accepted({"probe", "--inputs-from", "-", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputsFrom = "-";
                 }),
        accepted(
            {"probe", "--inputs-from", "shots/list.txt", "--first", "-3", "--last", "2", "--json"},
            [](Options& o) {
                o.command = Command::probe;
                o.firstFrame = -3;
                o.lastFrame = 2;
                o.inputsFrom = "shots/list.txt";
            }),
        // Any other word in the place of the input, even one like it, is the input.
        accepted({"probe", "--inputs-from=list.txt", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "--inputs-from=list.txt";
                 }),
        accepted({"probe", "./--inputs-from", "--json"},
                 [](Options& o) {
                     o.command = Command::probe;
                     o.inputPath = "./--inputs-from";
                 }),
        // Progress on standard output is refused only where it would share the YUV stream.
        onWritableStdout(
            refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1"},
                    progressOnYuvOutput)),
        onWritableStdout(refused(
            {"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1", "--cccid", "x"},
            progressOnYuvOutput)),
        onWritableStdout(
            accepted({"convert", "--input", "a.exr", "--out-float", "d", "--progress-fd", "1"},
                     [](Options& o) {
                         o.progressFd = 1;
                         o.inputPath = "a.exr";
                         o.outFloatDir = "d";
                     })),
    };
}

std::vector<CommandLineCase> casesWhere(bool refusedLines) {
    std::vector<CommandLineCase> chosen;
    for (CommandLineCase& c : allCases())
        if (std::holds_alternative<const Failure*>(c.expected) == refusedLines)
            chosen.push_back(std::move(c));
    return chosen;
}

} // namespace

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << "huecast";
    for (const std::string& word : c.words)
        *out << ' ' << std::quoted(word);
}

std::vector<CommandLineCase> refusedCommandLines() { return casesWhere(true); }
std::vector<CommandLineCase> acceptedCommandLines() { return casesWhere(false); }

} // namespace test
} // namespace huecast
