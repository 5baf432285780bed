// Convert takes one input (files or standard input) and one output (YUV, raw RGB or OpenEXR files);
// the rules between its words are checked once every word is read, in the order the messages tell.
#include "convert/ConvertOptions.h"

#include "color/DisplayChoiceRows.h"
#include "color/MeasuredLut.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "core/SharedRows.h"
#include "input/FrameRange.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ConvertRequest>;
using Request = ConvertRequest;
using Value = const std::string&;

// Matches whole names exactly, case included, against the table the configuration report also
// lists its choices from. A siting added to that table is therefore accepted here and reported
// there.
ChromaSiting parseChromaSiting(const std::string& value) {
    for (const auto& [siting, name] : chromaSitingNames)
        if (value == name)
            return siting;
    throw Error(failures::unknownChromaSiting).withOption("--chroma-siting", value);
}

YuvFormat parseYuvFormat(const std::string& value) {
    for (const auto& [format, name] : yuvFormatNames)
        if (value == name)
            return format;
    throw Error(failures::unknownYuvFormat);
}

RgbFormat parseRgbFormat(const std::string& value) {
    for (const auto& [format, name] : rgbFormatNames)
        if (value == name)
            return format;
    throw Error(failures::unknownRgbFormat).withOption("--rgb-format", value);
}

// Has just two words and compares them directly, without a table. A further precision needs a
// branch of its own here.
Precision parsePrecision(const std::string& value) {
    if (value == "exact")
        return Precision::exact;
    if (value == "preview")
        return Precision::preview;
    throw Error(failures::unknownPrecision).withOption("--precision", value);
}

// The setters only store or parse their own value. Rules between options wait for check, so
// --rgb-format may come before --out-rgb. The lambdas capture nothing, which lets them become
// plain function pointers in a constexpr table.
constexpr std::array ownRows{
    Row{"--no-dither", Arity::flag, [](Request& r, Value) { r.output.dither = false; },
        "switch off the dither of the YUV stream and of 8-bit RGB frames"},
    Row{"--chroma-siting", Arity::value,
        [](Request& r, Value v) { r.output.chromaSiting = parseChromaSiting(v); },
        "where 10-bit chroma samples sit: the centre of each 2x2 block (their average) or its "
        "top-left sample"},
    Row{"--light-levels", Arity::flag, [](Request& r, Value) { r.output.lightLevels = true; },
        "add each frame's light levels, and at the end the run's MaxCLL and MaxFALL, to the "
        "progress lines (10-bit PQ or HLG)"},
    Row{"--tag-exr", Arity::flag, [](Request& r, Value) { r.output.tagExr = true; },
        "write the display's chromaticities and the transform's names into each OpenEXR frame "
        "(only with --out-float)"},
    Row{"--input", Arity::value, [](Request& r, Value v) { r.input.path = v; },
        "the image file or sequence pattern to read (or --stdin-float)"},
    Row{"--stdin-float", Arity::value,
        [](Request& r, Value v) { r.input.stdinSize = parseFrameSize(v); },
        "read raw planar float frames of this size, WIDTHxHEIGHT, from standard input"},
    Row{"--frames", Arity::value,
        [](Request& r, Value v) { r.input.stdinFrames = parseInteger(v); },
        "the number of standard-input frames (only with --stdin-float)"},
    Row{"--size", Arity::value, [](Request& r, Value v) { r.outputSize = parseFrameSize(v); },
        "scale every frame to exactly this size, in linear light"},
    progressFdRow<[](Request& r) -> auto& { return r.progressFd; }>(
        "write progress lines to this descriptor (not 1 with --out-yuv or --out-rgb)"),
    layerRow<[](Request& r) -> auto& { return r.input.layer; }>(),
    sourceRow<[](Request& r) -> auto& { return r.input.srcColorSpace; }>(),
    configRow<[](Request& r) -> auto& { return r.config; }>(),
    Row{"--precision", Arity::value, [](Request& r, Value v) { r.precision = parsePrecision(v); },
        "apply the display and view exactly, or as a preview through the 3D LUT that bake writes "
        "as a CLF file for them"},
    Row{"--lut-size", Arity::value, [](Request& r, Value v) { r.lutSize = parseLutSize(v); },
        "points a side of the preview's 3D LUT, 2 to 129 (only with --precision preview)"},
    Row{"--out-float", Arity::value, [](Request& r, Value v) { r.output.floatDirectory = v; },
        "write frame.N.exr float OpenEXR files into this directory (created if missing)"},
    // Its one value is "-", standard output; the stream is the output when no directory is.
    Row{"--out-yuv", Arity::value,
        [](Request&, Value v) {
            // Nothing is stored in the request, whose output is the YUV stream unless told
            // otherwise. That the word was given is known only from the seen words, where check
            // looks for it.
            if (v != "-")
                throw Error(failures::unknownOption);
        },
        "write 4:2:0 YUV to standard output, in the layout of --yuv-format (8-bit I420 by "
        "default)"},
    Row{"--out-rgb", Arity::value,
        [](Request& r, Value v) {
            if (v != "-")
                throw Error(failures::unknownOption);
            // Needed because both streams go to standard output: this field is what tells raw RGB
            // from the default YUV.
            r.output.stream = OutputStream::rgb;
        },
        "write raw RGB frames to standard output, in the layout of --rgb-format (half-float RGBA "
        "by default)"},
    Row{"--rgb-format", Arity::value,
        [](Request& r, Value v) { r.output.rgbFormat = parseRgbFormat(v); },
        "layout of the raw RGB frames, as ffmpeg names it: rgbaf16le, rgbf32le, rgbaf32le, "
        "gbrpf32le, rgb48le, rgba64le, rgb24 or rgba (only with --out-rgb)"},
    Row{"--to-colorspace", Arity::value, [](Request& r, Value v) { r.display.colorSpace = v; },
        "convert to this colour space of the configuration in place of a display and view (after "
        "--look-file; with --out-rgb or --out-float)"},
    Row{"--yuv-format", Arity::value,
        [](Request& r, Value v) { r.output.yuvFormat = parseYuvFormat(v); },
        "layout of the YUV stream: 8-bit I420 BT.709, or 10-bit with the display's own signal "
        "(only with --out-yuv)"},
};

// joinRows takes two tables at a time, hence the nesting. The lambdas given as template arguments
// tell the shared rows which fields of this request to fill.
constexpr auto rows = joinRows(
    joinRows(ownRows, frameRangeRows<[](Request& r) -> auto& { return r.input.firstFrame; },
                                     [](Request& r) -> auto& { return r.input.lastFrame; }>()),
    displayChoiceRows<Request>());

// The size is spelled out and must follow the list: one example too many does not compile, while
// one too few leaves an empty string at the end.
constexpr std::array<std::string_view, 5> examples{
    "--input shots/plate.%04d.exr --size 960x540 --out-yuv - --progress-fd 2",
    "--stdin-float 1920x1080 --frames 48 --src ACEScg --out-yuv - --yuv-format p010le",
    "--input a.exr --out-float out --layer main.light --src ACEScg --first 1 --last 9 "
    "--no-dither --tag-exr --look-file g.cdl --cccid s1 --precision preview --lut-size 33",
    "--input a.exr --out-yuv - --yuv-format yuv420p10le --chroma-siting topleft "
    "--light-levels --progress-fd 2 --display D --view V --look L --context SHOT=a --config c.ocio",
    "--input a.exr --out-rgb - --rgb-format rgba --to-colorspace ACEScg --size 640x360",
};

// Names the option at fault along with the failure. The value is left empty where the option has
// none or where it would add nothing to the message.
Error refusal(const Failure& failure, const char* word, std::string value = {}) {
    return Error(failure).withOption(word, std::move(value));
}

// A conversion to a colour space stays scene-referred: no display, view or look of the
// configuration, and no YUV stream, which is display-referred.
void checkColorSpaceTarget(const Request& request, const SeenWords& seen, bool yuv) {
    // Called only once --to-colorspace has been seen, so an empty target here means that an empty
    // value was given, not that the option is absent.
    const std::string& target = request.display.colorSpace;
    if (target.empty())
        throw refusal(failures::unknownTargetColorSpace, "--to-colorspace");
    if (yuv)
        throw refusal(failures::toColorSpaceWithYuv, "--to-colorspace", target);
    // Pairs each word with the value to quote in the message. The look file is not among them,
    // because it may be combined with a colour space target.
    const std::pair<const char*, const std::string*> displayWords[]{
        {"--display", &request.display.display},
        {"--view", &request.display.view},
        {"--look", &request.display.looks},
    };
    // Tests whether the word was given, not whether its value is filled, so an empty --view is
    // refused as well. With several present, the first in the table's order is reported.
    for (const auto& [word, value] : displayWords)
        if (seen.contains(word))
            throw refusal(failures::toColorSpaceWithView, word, *value);
    // The preview's LUT spans the range a display shows; scene values beyond it would be clipped.
    if (request.precision == Precision::preview)
        throw refusal(failures::toColorSpacePreview, "--precision", "preview");
}

// The first rule broken is the one reported, so moving a check changes which message a command
// line with several mistakes gets.
void check(const Request& request, const SeenWords& seen) {
    const ConvertInput& input = request.input;
    checkFrameRange(input.firstFrame, input.lastFrame);
    // Both sides are true when neither input is given and both false when both are, so equality
    // means not exactly one. With --input alone it is false == true, which passes. An empty
    // --input counts as none.
    if (input.path.empty() == !input.stdinSize.has_value())
        throw Error(failures::notOneInputMode);
    if (input.stdinSize) {
        // Zero and negative counts are refused alike. Raw frames carry no frame numbers or layers,
        // so the two tests after this one turn those options away too.
        if (input.stdinFrames <= 0)
            throw refusal(failures::stdinWithoutFrameCount, "--frames");
        if (input.firstFrame)
            throw refusal(failures::stdinWithoutFrameCount, "--first");
        if (!input.layer.empty())
            throw refusal(failures::stdinWithoutFrameCount, "--layer", input.layer);
    } else if (seen.contains("--frames")) {
        throw refusal(failures::framesWithoutStdin, "--frames");
    }
    // The two streams are recognised by their words, as the request cannot tell an explicit
    // --out-yuv from the default. The directory is recognised by its value, so an empty
    // --out-float counts as not given.
    const bool yuv = seen.contains("--out-yuv");
    const bool rgb = seen.contains("--out-rgb");
    const bool toFloat = !request.output.floatDirectory.empty();
    // Adds the three choices as 0 or 1. YUV with a directory gives 1 + 0 + 1 = 2 and no output at
    // all gives 0; both are refused. Every later check can rely on exactly one being set.
    if (int{yuv} + int{rgb} + int{toFloat} != 1)
        throw Error(failures::notOneOutputMode);
    // Descriptor 1 is standard output, which carries the frames here; progress lines among them
    // would corrupt the stream. With --out-float it is free, so 1 is allowed there.
    if (yuv && request.progressFd == 1)
        throw refusal(failures::progressOnYuvOutput, "--progress-fd", "1");
    if (rgb && request.progressFd == 1)
        throw refusal(failures::progressOnRgbOutput, "--progress-fd", "1");
    // Goes by the seen word because the format field has a value even when the option is absent.
    if (!yuv && seen.contains("--yuv-format"))
        throw refusal(failures::yuvFormatWithoutYuv, "--yuv-format");
    // "-" means standard output to --out-yuv; as a directory name it would only surprise.
    if (request.output.floatDirectory == "-")
        throw refusal(failures::floatToStandardOutput, "--out-float", "-");
    if (!rgb && seen.contains("--rgb-format"))
        throw refusal(failures::rgbFormatWithoutRgb, "--rgb-format");
    // Placed after the output count, so yuv false means raw RGB or OpenEXR and nothing else.
    if (seen.contains("--to-colorspace"))
        checkColorSpaceTarget(request, seen, yuv);
    if (!toFloat && request.output.tagExr)
        throw refusal(failures::tagExrWithoutFloat, "--tag-exr");
    // --chroma-siting with --out-yuv but no --yuv-format is refused too, since the format is then
    // the 8-bit default.
    if (seen.contains("--chroma-siting") &&
        (!yuv || request.output.yuvFormat == YuvFormat::yuv420p))
        throw refusal(failures::chromaSitingWithoutTenBit, "--chroma-siting");
    // A negative descriptor means no progress lines, and those lines are the only place the levels
    // are written. Whether the stream is PQ or HLG depends on the configuration, so runConvert
    // settles that later.
    if (request.output.lightLevels && request.progressFd < 0)
        throw refusal(failures::lightLevelsWithoutProgress, "--light-levels");
    checkDisplayChoiceWords(request.display);
    // The size is optional and set only by its own option, so having a value means it was given.
    // Without the preview there is no LUT for it to apply to.
    if (request.lutSize && request.precision != Precision::preview)
        throw refusal(failures::lutSizeWithoutPreview, "--lut-size",
                      std::to_string(*request.lutSize));
}

} // namespace

const CommandOptions<ConvertRequest>& convertOptions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller shares one object. The named members must stay in the order the
    // struct declares them, or this does not compile.
    static const CommandOptions<ConvertRequest> options{
        .word = "convert",
        .summary = "convert frames through a display transform to YUV, raw RGB or OpenEXR files",
        .usage = "(--input PATH | --stdin-float WxH --frames N) (--out-yuv - | --out-rgb - | "
                 "--out-float DIR) [OPTIONS]",
        .examples = examples,
        .smoke = "--input a.exr --src ACEScg --out-yuv -",
        .rows = rows,
        .unknownWord = &failures::unknownOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
