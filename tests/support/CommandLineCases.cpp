// The shared command-line cases, and a readable print of requests for failure messages.
#include "CommandLineCases.h"

#include "cli/Commands.h"
#include "cli/UnknownCommand.h"

#include <any>
#include <iomanip>
#include <sstream>

namespace huecast {

namespace {

// Gives 1920x1080, the form --size and --stdin-float take. It stands before the optional printer
// because that template's lookup of << relies on overloads already declared at that point;
// outputSize and stdinSize are printed through both.
std::ostream& operator<<(std::ostream& out, const FrameSize& size) {
    return out << size.width << 'x' << size.height;
}

// The standard library has no stream output for optional. Printing none keeps an unset value apart
// from a real 0: an unset lutSize shows as lutSize=none, a set one as lutSize=129.
template <class T> std::ostream& operator<<(std::ostream& out, const std::optional<T>& value) {
    if (value)
        return out << *value;
    return out << "none";
}

} // namespace

// GoogleTest finds a PrintTo by the namespace of its argument, so these overloads belong in
// huecast beside the requests and not in the unnamed namespace or in test. Strings go through
// std::quoted, which makes an empty one visible and keeps a path with spaces in one piece: a list
// read from standard input shows input="" inputsFrom="-".
void PrintTo(const ProbeRequest& r, std::ostream* out) {
    *out << "{probe input=" << std::quoted(r.input) << " inputsFrom=" << std::quoted(r.inputsFrom)
         << " firstFrame=" << r.firstFrame << " lastFrame=" << r.lastFrame << " detail=" << r.detail
         << " config=" << std::quoted(r.config) << '}';
}

// The enums are cast to int, so stream, formats, siting and precision appear as the number of
// their enumerator; look them up in the enum's declaration when reading a failure. Two requests
// that differ only in a field left out here would print alike, so a new field needs its own entry.
void PrintTo(const ConvertRequest& r, std::ostream* out) {
    *out << "{convert input=" << std::quoted(r.input.path) << " firstFrame=" << r.input.firstFrame
         << " lastFrame=" << r.input.lastFrame << " layer=" << std::quoted(r.input.layer)
         << " stdinSize=" << r.input.stdinSize << " stdinFrames=" << r.input.stdinFrames
         << " src=" << std::quoted(r.input.srcColorSpace) << " outputSize=" << r.outputSize
         << " display=" << std::quoted(r.display.display) << " view=" << std::quoted(r.display.view)
         << " lookFile=" << std::quoted(r.display.lookFile)
         << " cccid=" << std::quoted(r.display.cccid) << " looks=" << std::quoted(r.display.looks)
         << " colorSpace=" << std::quoted(r.display.colorSpace)
         << " floatDirectory=" << std::quoted(r.output.floatDirectory)
         << " stream=" << static_cast<int>(r.output.stream)
         << " rgbFormat=" << static_cast<int>(r.output.rgbFormat)
         << " yuvFormat=" << static_cast<int>(r.output.yuvFormat) << " dither=" << r.output.dither
         << " chromaSiting=" << static_cast<int>(r.output.chromaSiting)
         << " lightLevels=" << r.output.lightLevels << " tagExr=" << r.output.tagExr
         << " progressFd=" << r.progressFd << " precision=" << static_cast<int>(r.precision)
         << " lutSize=" << r.lutSize << " config=" << std::quoted(r.config) << '}';
}

void PrintTo(const ConfigRequest& r, std::ostream* out) {
    *out << "{config colorSpace=" << std::quoted(r.colorSpace) << " check=" << r.check
         << " config=" << std::quoted(r.config) << '}';
}

// shader is a pointer and may be null, so the test must stay ahead of reading its word. The LUT
// format is shown as a number instead of a word, with -1 standing for no format.
void PrintTo(const BakeRequest& r, std::ostream* out) {
    *out << "{bake src=" << std::quoted(r.srcColorSpace)
         << " display=" << std::quoted(r.display.display) << " view=" << std::quoted(r.display.view)
         << " lookFile=" << std::quoted(r.display.lookFile)
         << " cccid=" << std::quoted(r.display.cccid) << " looks=" << std::quoted(r.display.looks)
         << " shader=" << (r.shader ? r.shader->word : "none")
         << " functionName=" << std::quoted(r.functionName)
         << " lut=" << (r.lutFormat ? static_cast<int>(*r.lutFormat) : -1)
         << " lutFile=" << std::quoted(r.lutFile) << " lutSize=" << r.lutSize
         << " config=" << std::quoted(r.config) << '}';
}

// points and failOn are lists, so each element is followed by a space and the next field name ends
// the list. Points 0,0 and 1919,1079 come out as points=0,0 1919,1079 displayHistogram=0; an empty
// list runs straight into the next name, as in points=displayHistogram=0.
void PrintTo(const InspectRequest& r, std::ostream* out) {
    *out << "{inspect input=" << std::quoted(r.input) << " inputsFrom=" << std::quoted(r.inputsFrom)
         << " firstFrame=" << r.frames.firstFrame << " lastFrame=" << r.frames.lastFrame
         << " layer=" << std::quoted(r.frames.layer)
         << " src=" << std::quoted(r.frames.srcColorSpace) << " points=";
    for (const PixelPoint& point : r.points)
        *out << point.x << ',' << point.y << ' ';
    *out << "displayHistogram=" << r.displayHistogram << " failOn=";
    for (const FrameCheck check : r.failOn)
        *out << static_cast<int>(check) << ' ';
    *out << "progressFd=" << r.progressFd << " config=" << std::quoted(r.config) << '}';
}

void PrintTo(const CompareRequest& r, std::ostream* out) {
    *out << "{compare inputs=";
    // Each input is quoted by itself, so a request with one path holding a space cannot be
    // mistaken for one with two paths.
    for (const std::string& input : r.inputs)
        *out << std::quoted(input) << ' ';
    *out << "src=" << std::quoted(r.frames.srcColorSpace) << " displayed=" << r.displayed
         << " threshold=" << r.threshold << " failAbove=" << r.failAbove
         << " map=" << std::quoted(r.mapDirectory) << " config=" << std::quoted(r.config) << '}';
}

namespace test {

// Runs a word list through commandWords and then parseCommandLine, and turns the outcome into a
// Parsed value of the kind the accepted cases hold. A line that is not a job, such as --version or
// help, yields its kind and whether --error-detail was given; a job yields only its request, so
// that flag does not appear in a job's result.
Parsed parseWords(const std::vector<std::string>& words) {
    const CommandLine line = parseCommandLine(commandWords(words));
    if (line.kind != LineKind::job)
        return OwnWord{line.kind, line.errorDetail};
    const std::any& request = line.job.request;
    // The pointer form of any_cast gives null when the stored type differs, so the chain can try
    // one type after another without exceptions. The match is on the exact type.
    if (const auto* probe = std::any_cast<ProbeRequest>(&request))
        return *probe;
    if (const auto* convert = std::any_cast<ConvertRequest>(&request))
        return *convert;
    if (const auto* bake = std::any_cast<BakeRequest>(&request))
        return *bake;
    if (const auto* inspect = std::any_cast<InspectRequest>(&request))
        return *inspect;
    if (const auto* compare = std::any_cast<CompareRequest>(&request))
        return *compare;
    // The value form ends the chain: a request of a type not tried above throws std::bad_any_cast
    // here, so a new command's request needs its own branch.
    return std::any_cast<ConfigRequest>(request);
}

// Builds a word list from a plain string, with the command's word first. Splitting is on white
// space alone, with no quoting: for the probe entry, "a.exr --json" becomes probe, a.exr and
// --json, but a value holding a space would fall apart into several words, and an empty word
// cannot be written. An empty line gives the command word alone.
std::vector<std::string> lineOf(const CommandEntry& command, std::string_view line) {
    std::vector<std::string> words{std::string(command.word)};
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Lists command and option together, so an option offered by several commands yields an entry for
// each of them. The order is that of commandTable() and, within a command, of its options(). The
// strings are copied into the entries.
std::vector<OptionWord> commandOptionWords() {
    std::vector<OptionWord> words;
    for (const CommandEntry& command : commandTable())
        for (const OptionText& option : command.options())
            words.push_back(
                {std::string(command.word), std::string(option.word), std::string(option.help)});
    return words;
}

namespace {

// The case keeps the address of the failure, not a copy, so the argument has to be an object that
// outlives the case; a temporary would bind to the reference and leave a dangling pointer.
CommandLineCase refused(std::vector<std::string> words, const Failure& failure) {
    return {std::move(words), &failure};
}

// An accepted line: the command's default request with the given changes.
template <class Request>
CommandLineCase accepted(std::vector<std::string> words, void (*changes)(Request&)) {
    // changes is a plain function pointer, so the lambdas in the table cannot capture, and Request
    // must be named at the call because it cannot be deduced from a lambda. Fields that changes
    // leaves alone keep the request's own defaults: a default altered in the struct alters the
    // expectation with it, except where a case writes the value out.
    Request request;
    changes(request);
    return {std::move(words), Parsed(std::move(request))};
}

// For lines that start no job: --version, --standby and the help forms. The second member of
// parsed says whether --error-detail stood on the line, so {"--help"} expects false and {"help",
// "--error-detail"} expects true.
CommandLineCase acceptedOwnWord(std::vector<std::string> words, OwnWord parsed) {
    return {std::move(words), Parsed(parsed)};
}

// Wraps a finished case of either sort and sets the flag on the copy it returns. In the table it
// surrounds the lines that give --progress-fd 1, refused and accepted alike.
CommandLineCase onWritableStdout(CommandLineCase c) {
    c.needsWritableStdout = true;
    return c;
}

// Each refused line is faulty in a way that names one failure; where a line has two faults the
// expected failure shows which check comes first.
std::vector<CommandLineCase> allCases() {
    using namespace failures;
    // The expectation when the first word names no command: no word at all, frobnicate, or Probe
    // with a capital, since command words are matched by case. Its address goes into the returned
    // cases, which outlive this call, so the reference must be to a lasting object. Some refused
    // rows have an accepted neighbour further down that marks the edge: probe with --first 5
    // --last 4 is refused, --first 5 --last 5 is taken.
    const Failure& selectCommand = unknownCommand(commandTable());
    return {
        refused({}, selectCommand),
        refused({"frobnicate"}, selectCommand),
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
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--tag-exr"}, tagExrWithoutFloat),
        refused({"convert", "--input", "a.exr", "--out-float", "-"}, floatToStandardOutput),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--chroma-siting", "left"},
                unknownChromaSiting),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--chroma-siting", "topleft"},
                chromaSitingWithoutTenBit),
        refused({"convert", "--input", "a.exr", "--out-float", "d", "--chroma-siting", "center"},
                chromaSitingWithoutTenBit),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format", "p010le",
                 "--light-levels"},
                lightLevelsWithoutProgress),
        accepted<ConvertRequest>({"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format",
                                  "yuv420p10le", "--chroma-siting", "topleft", "--light-levels",
                                  "--progress-fd", "2"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     r.output.yuvFormat = YuvFormat::yuv420p10le;
                                     // Siting is accepted here because the format is yuv420p10le;
                                     // the same topleft with the default format is refused above
                                     // as chromaSitingWithoutTenBit, and so is center with float
                                     // output.
                                     r.output.chromaSiting = ChromaSiting::topleft;
                                     // Light levels need the progress descriptor: without
                                     // --progress-fd the line above is refused as
                                     // lightLevelsWithoutProgress, although its format is p010le.
                                     r.output.lightLevels = true;
                                     // Descriptor 2 is taken, while 0 and -1 are refused as
                                     // unwritableProgress and 1 has cases of its own near the end
                                     // of the table.
                                     r.progressFd = 2;
                                 }),
        // The precision is one of two words, and only a preview has a LUT to size.
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "fast"},
                unknownPrecision),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "Preview"},
                unknownPrecision),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--lut-size", "33"},
                lutSizeWithoutPreview),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "exact",
                 "--lut-size", "33"},
                lutSizeWithoutPreview),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "preview",
                 "--lut-size", "130"},
                lutSizeOutOfRange),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "preview",
                 "--lut-size", "1"},
                lutSizeOutOfRange),
        refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "preview",
                 "--precision", "preview"},
                duplicateOption),
        refused({"config", "--json", "--precision", "preview"}, unknownConfigOption),
        refused({"probe", "a.exr", "--json", "--precision", "preview"}, unknownProbeOption),

        // Bake: one form, its own words, and a named source (there is no file to hint at it).
        refused({"bake", "--src", "ACEScg"}, notOneBakeForm),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--lut", "clf", "--out-lut",
                 "v.clf"},
                notOneBakeForm),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl"}, unknownShaderLanguage),
        refused({"bake", "--src", "ACEScg", "--shader", "GLSL-4.0"}, unknownShaderLanguage),
        refused({"bake", "--src", "ACEScg", "--lut", "3dl", "--out-lut", "v.3dl"},
                unknownLutFormat),
        refused({"bake", "--src", "ACEScg", "--lut", "clf"}, lutWithoutFile),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--out-lut", "v.clf"},
                outLutWithoutLut),
        refused({"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf", "--function-name",
                 "f"},
                functionNameWithoutShader),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--function-name", "2view"},
                notAFunctionName),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--function-name", "a-b"},
                notAFunctionName),
        refused(
            {"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf", "--lut-size", "1"},
            lutSizeOutOfRange),
        refused(
            {"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf", "--lut-size", "130"},
            lutSizeOutOfRange),
        refused(
            {"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf", "--lut-size", "6.5"},
            notAnInteger),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-es-3.0", "--texture-format", "f16"},
                unknownTextureFormat),
        refused(
            {"bake", "--src", "ACEScg", "--shader", "glsl-es-3.0", "--texture-max-width", "1000"},
            textureWidthOutOfRange),
        refused(
            {"bake", "--src", "ACEScg", "--shader", "glsl-es-3.0", "--texture-max-width", "256"},
            textureWidthOutOfRange),
        refused(
            {"bake", "--src", "ACEScg", "--shader", "glsl-es-3.0", "--texture-max-width", "131072"},
            textureWidthOutOfRange),
        refused({"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf",
                 "--texture-max-width", "4096"},
                textureWordWithoutShader),
        refused({"bake", "--src", "ACEScg", "--lut", "clf", "--out-lut", "v.clf",
                 "--texture-format", "half"},
                textureWordWithoutShader),
        refused({"bake", "--shader", "glsl-4.0"}, unknownSource),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--cccid", "shot1"},
                cccidWithoutLookFile),
        refused({"bake", "--src", "ACEScg", "--shader", "glsl-4.0", "--size", "2x2"},
                unknownBakeOption),
        accepted<BakeRequest>({"bake", "--src", "ACEScg", "--shader", "glsl-es-3.0"},
                              [](BakeRequest& r) {
                                  // The shortest accepted shader line. Assigning values the line
                                  // never mentions pins the defaults: the expectation stays at
                                  // huecastView and the studio configuration even if BakeRequest's
                                  // own initial values change.
                                  r.srcColorSpace = "ACEScg";
                                  // The table is indexed by position, so entry 4 must stay
                                  // glsl-es-3.0. Inserting or moving an entry ahead of it shifts
                                  // what this case expects; the same holds for entries 2 and 7,
                                  // used below for glsl-4.0 and msl-2.0.
                                  r.shader = &shaderLanguages[4];
                                  r.functionName = "huecastView";
                                  r.lutFormat = std::nullopt;
                                  r.lutSize = std::nullopt;
                                  r.config = "ocio://studio-config-latest";
                              }),
        accepted<BakeRequest>(
            {"bake",  "--lut-size",  "129",       "--lut",   "cube",   "--out-lut", "v.cube",
             "--src", "ACEScct",     "--display", "D",       "--view", "V",         "--look",
             "L",     "--look-file", "g.cc",      "--cccid", "c",      "--config",  "c.ocio"},
            [](BakeRequest& r) {
                // The words come in a shuffled order, with --lut-size ahead of the --lut it
                // belongs to and --src in the middle. The expectation shows that their position
                // does not matter and that --lut with --out-lut makes a complete request without a
                // shader.
                r.srcColorSpace = "ACEScct";
                r.lutFormat = LutFormat::cube;
                r.lutFile = "v.cube";
                // 129 is the largest size accepted in these cases and 2 the smallest; 130 and 1
                // are refused as lutSizeOutOfRange, and 6.5 as notAnInteger.
                r.lutSize = 129;
                // The two similar words land in different members: --look fills looks, --look-file
                // fills lookFile. Designated initialisers have to follow the declaration order of
                // the members, and a member not named, such as colorSpace, gets its default.
                r.display = {
                    .display = "D", .view = "V", .lookFile = "g.cc", .cccid = "c", .looks = "L"};
                r.config = "c.ocio";
            }),
        accepted<BakeRequest>({"bake", "--src", "ACEScg", "--shader", "glsl-4.0",
                               "--texture-max-width", "512", "--texture-format", "half"},
                              [](BakeRequest& r) {
                                  r.srcColorSpace = "ACEScg";
                                  r.shader = &shaderLanguages[2];
                                  // 512 passes, while 256, 1000 and 131072 are refused as
                                  // textureWidthOutOfRange. The word is tied to a shader: on a LUT
                                  // bake the same option with 4096 fails with
                                  // textureWordWithoutShader.
                                  r.textureMaxWidth = 512;
                                  r.textureFormat = TextureFormat::half;
                              }),
        accepted<BakeRequest>({"bake", "--src", "ACEScg", "--shader", "msl-2.0", "--function-name",
                               "_view2", "--lut-size", "2"},
                              [](BakeRequest& r) {
                                  r.srcColorSpace = "ACEScg";
                                  r.shader = &shaderLanguages[7];
                                  // A leading underscore and a digit after the first character are
                                  // allowed; 2view and a-b are refused as notAFunctionName. The
                                  // word needs a shader as well, so on a LUT bake it gives
                                  // functionNameWithoutShader.
                                  r.functionName = "_view2";
                                  r.lutSize = 2;
                              }),

        // Every field written out: the defaults are part of the interface.
        accepted<ConvertRequest>({"convert", "--input", "a.exr", "--out-yuv", "-"},
                                 [](ConvertRequest& r) {
                                     // Only the path comes from the line; the assignments after it
                                     // state what a bare conversion means. A case that sets only
                                     // its changes takes the rest from a default ConvertRequest
                                     // and would follow a changed default silently, whereas these
                                     // expected values stay put.
                                     r.input.path = "a.exr";
                                     // Unset rather than 0 or -1, because such numbers are real
                                     // frames: further down a range from -3 to 2 is accepted.
                                     r.input.firstFrame = std::nullopt;
                                     r.input.lastFrame = std::nullopt;
                                     r.input.layer = "";
                                     r.input.stdinSize = std::nullopt;
                                     // A count of 0 goes with an unset stdinSize when the input is
                                     // a file. Giving --frames with --input is refused as
                                     // framesWithoutStdin even when its value is 0, so the parser
                                     // has to tell a typed 0 from this default.
                                     r.input.stdinFrames = 0;
                                     // An empty source is acceptable to convert, but not to bake,
                                     // where leaving out --src is refused as unknownSource.
                                     r.input.srcColorSpace = "";
                                     r.outputSize = std::nullopt;
                                     // Left to the configuration, which convert loads later.
                                     r.display.display = "";
                                     r.display.view = "";
                                     r.display.lookFile = "";
                                     r.display.cccid = "";
                                     r.display.looks = "";
                                     // Every byte as without the option.
                                     r.precision = Precision::exact;
                                     // Stays unset under exact precision; a size on such a line is
                                     // refused as lutSizeWithoutPreview, whether exact is the
                                     // default or written out.
                                     r.lutSize = std::nullopt;
                                     // No directory: the YUV stream.
                                     r.output.floatDirectory = "";
                                     r.output.stream = OutputStream::yuv;
                                     r.output.yuvFormat = YuvFormat::yuv420p;
                                     r.output.rgbFormat = RgbFormat::rgbaf16le;
                                     // Empty because --to-colorspace is absent. That option
                                     // excludes --display: both on one line are refused as
                                     // toColorSpaceWithView.
                                     r.display.colorSpace = "";
                                     r.output.dither = true;
                                     // -1 marks progress as not asked for. A line cannot give this
                                     // value itself, since --progress-fd -1 is refused as
                                     // unwritableProgress.
                                     r.progressFd = -1;
                                     r.config = "ocio://studio-config-latest";
                                 }),
        // The format may come before the output it lays out.
        accepted<ConvertRequest>({"convert", "--rgb-format", "gbrpf32le", "--input", "a.exr",
                                  "--out-rgb", "-", "--to-colorspace", "ACEScg", "--look-file",
                                  "look.cc", "--no-dither"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     // --out-rgb selects the stream, while --rgb-format only sets
                                     // its layout. The format's spelling has to match exactly:
                                     // RGBAF16LE in capitals is refused as unknownRgbFormat.
                                     r.output.stream = OutputStream::rgb;
                                     r.output.rgbFormat = RgbFormat::gbrpf32le;
                                     r.display.colorSpace = "ACEScg";
                                     r.display.lookFile = "look.cc";
                                     // A word without a value that turns off a default of true.
                                     // Given twice it is refused as a duplicate, although the
                                     // second would change nothing.
                                     r.output.dither = false;
                                 }),
        accepted<ConvertRequest>({"convert", "--input", "a.exr", "--out-float", "d",
                                  "--to-colorspace", "ACES2065-1", "--tag-exr"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     // For float output the directory is what the request records.
                                     // stream keeps its default in this expectation, so stream
                                     // alone does not tell which output a request has.
                                     r.output.floatDirectory = "d";
                                     r.display.colorSpace = "ACES2065-1";
                                     // Needs the float output above: with --out-yuv the same word
                                     // is refused as tagExrWithoutFloat. It takes no value, which
                                     // is why it can end the line.
                                     r.output.tagExr = true;
                                 }),
        refused({"convert", "--input", "a.exr", "--out-rgb", "-", "--rgb-format", "RGBAF16LE"},
                unknownRgbFormat),
        refused({"convert", "--input", "a.exr", "--out-float", "d", "--rgb-format", "rgba"},
                rgbFormatWithoutRgb),
        refused({"convert", "--input", "a.exr", "--out-rgb", "-", "--to-colorspace", "ACEScg",
                 "--display", "sRGB - Display"},
                toColorSpaceWithView),
        accepted<ConvertRequest>({"convert", "--yuv-format", "yuv420p10le", "--stdin-float", "3x3",
                                  "--frames", "1", "--out-yuv", "-"},
                                 [](ConvertRequest& r) {
                                     // The format precedes both the input and the output on this
                                     // line, so whether it fits the output can be settled only
                                     // after later words are read; with --out-float it is refused
                                     // as yuvFormatWithoutYuv.
                                     r.output.yuvFormat = YuvFormat::yuv420p10le;
                                     // An odd width and height are accepted as they are, although
                                     // a 4:2:0 format halves the chroma planes in both directions;
                                     // nothing is rounded in the request.
                                     r.input.stdinSize = FrameSize{3, 3};
                                     // One frame is enough, but a count is needed: raw input with
                                     // no --frames, or with -1, is refused as
                                     // stdinWithoutFrameCount. The same failure covers raw input
                                     // combined with --layer or with a frame range.
                                     r.input.stdinFrames = 1;
                                 }),
        accepted<ConvertRequest>(
            {"convert", "--input", "a.exr", "--out-yuv", "-", "--yuv-format", "p010le"},
            [](ConvertRequest& r) {
                r.output.yuvFormat = YuvFormat::p010le;
                r.input.path = "a.exr";
            }),
        accepted<ConvertRequest>({"convert", "--input", "a.exr", "--out-yuv", "-", "--look",
                                  "+grade, -warm", "--look-file", "look.cc"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     // The look text is kept whole, with its signs, comma and
                                     // space; the request holds one string and not a list of
                                     // looks.
                                     r.display.looks = "+grade, -warm";
                                     r.display.lookFile = "look.cc";
                                 }),
        accepted<ConvertRequest>(
            {"convert", "--input", "a.exr", "--out-yuv", "-", "--precision", "exact"},
            [](ConvertRequest& r) {
                r.input.path = "a.exr";
                r.precision = Precision::exact;
            }),
        accepted<ConvertRequest>({"convert", "--lut-size", "129", "--precision", "preview",
                                  "--input", "a.exr", "--out-float", "d"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     r.output.floatDirectory = "d";
                                     // --lut-size stands before the --precision it depends on and
                                     // is still accepted, so the pair has to be judged once the
                                     // whole line is known. Without --precision, or with exact,
                                     // the size would be refused.
                                     r.precision = Precision::preview;
                                     r.lutSize = 129;
                                 }),
        accepted<ConfigRequest>({"config", "--json"}, [](ConfigRequest&) {}),
        accepted<ConfigRequest>(
            {"config", "--check", "--colorspace", "-", "--config", "ocio://default", "--json"},
            [](ConfigRequest& r) {
                r.check = true;
                // A lone dash is kept as the text of the colour space name, while an empty word in
                // the same place is refused as missingValue.
                r.colorSpace = "-";
                r.config = "ocio://default";
            }),
        acceptedOwnWord({"--version"}, {LineKind::version, false}),
        acceptedOwnWord({"--version", "--error-detail"}, {LineKind::version, true}),
        acceptedOwnWord({"--standby"}, {LineKind::standby, false}),
        acceptedOwnWord({"--standby", "--error-detail"}, {LineKind::standby, true}),
        // Help: first in either spelling, or as the one word after a command word.
        acceptedOwnWord({"--help"}, {LineKind::help, false}),
        acceptedOwnWord({"help", "--error-detail"}, {LineKind::help, true}),
        acceptedOwnWord({"help", "bake"}, {LineKind::help, false}),
        acceptedOwnWord({"--help", "config"}, {LineKind::help, false}),
        acceptedOwnWord({"probe", "--help"}, {LineKind::help, false}),
        acceptedOwnWord({"convert", "--error-detail", "--help"}, {LineKind::help, true}),
        refused({"help", "frobnicate"}, selectCommand),
        refused({"help", "--help"}, selectCommand),
        refused({"help", "Probe"}, selectCommand),
        refused({"help", "probe", "convert"}, helpForOneCommand),
        refused({"--help", "probe", "--help"}, helpForOneCommand),
        refused({"--help", "--help"}, selectCommand),
        // Anywhere else it is a word the command does not know, as before help existed.
        refused({"convert", "--input", "a.exr", "--help"}, missingValue),
        refused({"config", "--json", "--help", "x"}, unknownConfigOption),
        refused({"bake", "--help", "x"}, unknownBakeOption),
        accepted<ProbeRequest>({"probe", "--help", "--json"},
                               [](ProbeRequest& r) { r.input = "--help"; }),
        accepted<ProbeRequest>({"probe", "a.exr", "--config", "c.ocio", "--json"},
                               [](ProbeRequest& r) {
                                   r.input = "a.exr";
                                   r.config = "c.ocio";
                               }),
        accepted<ProbeRequest>({"probe", "a.exr", "--detail", "--json"},
                               [](ProbeRequest& r) {
                                   r.input = "a.exr";
                                   r.detail = true;
                               }),
        accepted<ProbeRequest>({"probe", "--inputs-from", "list.txt", "--json", "--detail"},
                               [](ProbeRequest& r) {
                                   // The list takes the place of the input, so input stays empty.
                                   // One line cannot set both: after a plain input, --inputs-from
                                   // is refused as an unknown option.
                                   r.inputsFrom = "list.txt";
                                   r.detail = true;
                               }),
        accepted<ProbeRequest>({"probe", "--inputs-from", "-", "--json", "--config", "c.ocio"},
                               [](ProbeRequest& r) {
                                   r.inputsFrom = "-";
                                   r.config = "c.ocio";
                               }),
        accepted<ConvertRequest>(
            {"convert",  "--no-dither",   "--view",      "V",       "--out-float", "out/",
             "--cccid",  "shot1",         "--look-file", "look.cc", "--display",   "D",
             "--config", "c.ocio",        "--src",       "-",       "--layer",     "diffuse",
             "--size",   "640x360",       "--first",     "-5",      "--last",      "-5",
             "--input",  "plate.%04d.exr"},
            [](ConvertRequest& r) {
                r.output.dither = false;
                // -5 starts with a dash but is read as the value of --first, not as an option.
                // Equal ends make a range of one frame, which is allowed.
                r.input.firstFrame = -5;
                r.input.lastFrame = -5;
                r.outputSize = FrameSize{640, 360};
                r.input.path = "plate.%04d.exr";
                r.input.layer = "diffuse";
                // A dash works as a source name too, so a leading dash alone does not make a word
                // unfit as a value: --src followed by --view gives missingValue, --src followed by
                // - does not.
                r.input.srcColorSpace = "-";
                r.display.lookFile = "look.cc";
                // --cccid comes before --look-file on this line. Without a look file it is refused
                // as cccidWithoutLookFile, so that check must wait for the later words.
                r.display.cccid = "shot1";
                r.output.floatDirectory = "out/";
                r.config = "c.ocio";
                r.display.display = "D";
                r.display.view = "V";
            }),
        accepted<ConvertRequest>({"convert", "--stdin-float", "1920x1080", "--frames", "007",
                                  "--out-yuv", "-", "--size", "2x2"},
                                 [](ConvertRequest& r) {
                                     // Leading zeros are accepted, so 007 is 7. A value with
                                     // something after the digits, such as 3x for --progress-fd,
                                     // is refused as notAnInteger.
                                     r.input.stdinFrames = 7;
                                     r.input.stdinSize = FrameSize{1920, 1080};
                                     // Input size and output size are separate: frames arrive at
                                     // 1920x1080 and are to leave at 2x2. Both words take the same
                                     // form, and 0x1080 is refused for either as
                                     // nonPositiveDimensions.
                                     r.outputSize = FrameSize{2, 2};
                                 }),
        accepted<ConvertRequest>({"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid",
                                  "shot1", "--look-file", "look.ccc"},
                                 [](ConvertRequest& r) {
                                     r.input.path = "a.exr";
                                     r.display.lookFile = "look.ccc";
                                     r.display.cccid = "shot1";
                                 }),
        accepted<ProbeRequest>({"probe", "shots/plate.%04d.exr", "--json"},
                               [](ProbeRequest& r) { r.input = "shots/plate.%04d.exr"; }),
        accepted<ProbeRequest>({"probe", "a.exr", "--first", "-3", "--last", "2", "--json"},
                               [](ProbeRequest& r) {
                                   r.firstFrame = -3;
                                   r.lastFrame = 2;
                                   r.input = "a.exr";
                               }),
        accepted<ProbeRequest>({"probe", "a.exr", "--json", "--first", "5", "--last", "5"},
                               [](ProbeRequest& r) {
                                   r.firstFrame = 5;
                                   // Equal ends are the smallest valid range; 5 to 4 is refused,
                                   // and so is either end given alone.
                                   r.lastFrame = 5;
                                   r.input = "a.exr";
                               }),
        // The word after probe is always the input, even when it looks like an option.
        accepted<ProbeRequest>({"probe", "--json", "--json"},
                               [](ProbeRequest& r) { r.input = "--json"; }),
        accepted<ProbeRequest>({"probe", "--inputs-from", "-", "--json"},
                               [](ProbeRequest& r) { r.inputsFrom = "-"; }),
        accepted<ProbeRequest>(
            {"probe", "--inputs-from", "shots/list.txt", "--first", "-3", "--last", "2", "--json"},
            [](ProbeRequest& r) {
                r.firstFrame = -3;
                r.lastFrame = 2;
                r.inputsFrom = "shots/list.txt";
            }),
        // Any other word in the place of the input, even one like it, is the input.
        accepted<ProbeRequest>({"probe", "--inputs-from=list.txt", "--json"},
                               [](ProbeRequest& r) { r.input = "--inputs-from=list.txt"; }),
        accepted<ProbeRequest>({"probe", "./--inputs-from", "--json"},
                               [](ProbeRequest& r) { r.input = "./--inputs-from"; }),
        // Progress on standard output is refused only where it would share the YUV stream.
        onWritableStdout(
            refused({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1"},
                    progressOnYuvOutput)),
        onWritableStdout(refused(
            {"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1", "--cccid", "x"},
            progressOnYuvOutput)),
        onWritableStdout(accepted<ConvertRequest>(
            {"convert", "--input", "a.exr", "--out-float", "d", "--progress-fd", "1"},
            [](ConvertRequest& r) {
                // Standard output is free when frames go to a directory, so descriptor 1 is
                // accepted. In the second refused line above, --cccid without a look file is
                // another fault; the expected failure shows that the conflict with the stream is
                // noticed first.
                r.progressFd = 1;
                r.input.path = "a.exr";
                r.output.floatDirectory = "d";
            })),
        refused({"inspect"}, specifyInputFile),
        refused({"inspect", "a.exr"}, inspectWithoutJson),
        refused({"inspect", "a.exr", "--json", "--input", "b.exr"}, unknownInspectOption),
        refused({"inspect", "a.exr", "--json", "--at", "3"}, notAPoint),
        refused({"inspect", "a.exr", "--json", "--at", "3,-1"}, notAPoint),
        refused({"inspect", "a.exr", "--json", "--at", "3,4,5"}, notAPoint),
        refused({"inspect", "a.exr", "--json", "--at", " 3,4"}, notAPoint),
        refused({"inspect", "a.exr", "--json", "--fail-on", "nan,,inf"}, unknownCheck),
        refused({"inspect", "a.exr", "--json", "--fail-on", "NaN"}, unknownCheck),
        // The frame range comes before the presence of --json, as for probe.
        refused({"inspect", "a.exr", "--first", "2"}, invalidFrameRange),
        refused({"inspect", "a.exr", "--json", "--cccid", "x"}, cccidWithoutLookFile),
        refused({"compare"}, notTwoInputs),
        refused({"compare", "a.exr", "--json"}, notTwoInputs),
        // A third input is an unknown word, taken to have a value.
        refused({"compare", "a.exr", "b.exr", "c.exr", "d.exr", "--json"}, unknownCompareOption),
        refused({"compare", "a.exr", "b.exr"}, compareWithoutJson),
        refused({"compare", "a.exr", "b.exr", "--json", "--threshold", "-0.1"}, notALimit),
        refused({"compare", "a.exr", "b.exr", "--json", "--fail-above", "nan"}, notALimit),
        refused({"compare", "a.exr", "b.exr", "--json", "--fail-above", "1e999"}, notALimit),
        refused({"compare", "a.exr", "b.exr", "--json", "--at", "1,1"}, unknownCompareOption),
        accepted<InspectRequest>({"inspect", "s.%04d.exr", "--json", "--at", "0,0", "--at",
                                  "1919,1079", "--fail-on", "missing,nan,missing", "--first", "1",
                                  "--last", "9", "--view", "V"},
                                 [](InspectRequest& r) {
                                     r.input = "s.%04d.exr";
                                     // --at may be repeated, unlike --layer in convert, and
                                     // collects points in the order given. 0,0 is a valid point;
                                     // 3,-1 is not, and neither is a third coordinate or a leading
                                     // space.
                                     r.points = {{0, 0}, {1919, 1079}};
                                     // Kept in the order the run reports them, each once.
                                     r.failOn = {FrameCheck::nan, FrameCheck::missing};
                                     r.frames.firstFrame = 1;
                                     r.frames.lastFrame = 9;
                                     r.display.view = "V";
                                 }),
        accepted<InspectRequest>({"inspect", "--inputs-from", "-", "--json"},
                                 [](InspectRequest& r) { r.inputsFrom = "-"; }),
        refused({"inspect", "a.exr", "--json", "--inputs-from", "-"}, unknownInspectOption),
        accepted<CompareRequest>({"compare", "a.exr", "b.exr", "--json", "--displayed",
                                  "--threshold", "0.5", "--fail-above", "0", "--out-map", "m"},
                                 [](CompareRequest& r) {
                                     r.inputs = {"a.exr", "b.exr"};
                                     r.displayed = true;
                                     // 0.5 has an exact binary form, so comparing the parsed
                                     // number for equality is reliable.
                                     r.threshold = 0.5;
                                     // Zero is a valid limit. A negative number, nan and 1e999,
                                     // which is too large for a double, are refused as notALimit.
                                     r.failAbove = 0.0;
                                     r.mapDirectory = "m";
                                 }),
    };
}

// Both public lists are filtered from the one table, so a case belongs to exactly one of them by
// the type its expected value holds: a Failure pointer for a refused line, a Parsed value for an
// accepted one, own words such as --version included.
std::vector<CommandLineCase> casesWhere(bool refusedLines) {
    std::vector<CommandLineCase> chosen;
    // allCases() builds a fresh vector for each call, and the loop keeps that temporary alive to
    // its end, so the cases can be moved out instead of copied. The order of the table is kept.
    for (CommandLineCase& c : allCases())
        if (std::holds_alternative<const Failure*>(c.expected) == refusedLines)
            chosen.push_back(std::move(c));
    return chosen;
}

} // namespace

// Prints the case as a command line with each word quoted, for example huecast "probe"
// "--inputs-from" "" "--json". The quotes make the empty word visible and keep sRGB - Display one
// word; a case without words prints huecast alone. The expected outcome is not shown.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << "huecast";
    for (const std::string& word : c.words)
        *out << ' ' << std::quoted(word);
}

std::vector<CommandLineCase> refusedCommandLines() { return casesWhere(true); }
std::vector<CommandLineCase> acceptedCommandLines() { return casesWhere(false); }

} // namespace test
} // namespace huecast
