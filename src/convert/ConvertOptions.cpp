// Convert takes one input (files or standard input) and one output (YUV, raw RGB or OpenEXR files);
// the rules between its words are checked once every word is read, in the order the messages tell.
#include "convert/ConvertOptions.h"

#include "color/DisplayChoiceRows.h"
#include "color/MeasuredLut.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "input/FrameRange.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ConvertRequest>;
using Request = ConvertRequest;
using Value = const std::string&;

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

Precision parsePrecision(const std::string& value) {
    if (value == "exact")
        return Precision::exact;
    if (value == "preview")
        return Precision::preview;
    throw Error(failures::unknownPrecision).withOption("--precision", value);
}

constexpr std::array ownRows{
    Row{"--no-dither", Arity::flag, [](Request& r, Value) { r.output.dither = false; },
        "switch off the dither of the YUV stream and of 8-bit RGB frames"},
    Row{"--chroma-siting", Arity::value,
        [](Request& r, Value v) { r.output.chromaSiting = parseChromaSiting(v); },
        "where 10-bit chroma samples sit: the centre of each 2×2 block (a 2×2 average) or its "
        "top-left sample"},
    Row{"--light-levels", Arity::flag, [](Request& r, Value) { r.output.lightLevels = true; },
        "add each frame's light levels, and at the end the run's MaxCLL and MaxFALL, to the "
        "progress lines (10-bit PQ or HLG)"},
    Row{"--tag-exr", Arity::flag, [](Request& r, Value) { r.output.tagExr = true; },
        "write the display's chromaticities and the transform's names into each OpenEXR frame "
        "(only with `--out-float`)"},
    Row{"--first", Arity::value, [](Request& r, Value v) { r.input.firstFrame = parseInteger(v); },
        "frame range of a sequence; both or neither, last ≥ first"},
    Row{"--last", Arity::value, [](Request& r, Value v) { r.input.lastFrame = parseInteger(v); },
        "frame range of a sequence; both or neither, last ≥ first"},
    Row{"--input", Arity::value, [](Request& r, Value v) { r.input.path = v; },
        "image file or sequence pattern (`convert`)"},
    Row{"--stdin-float", Arity::value,
        [](Request& r, Value v) { r.input.stdinSize = parseFrameSize(v); },
        "read raw planar float frames of this size from standard input"},
    Row{"--frames", Arity::value,
        [](Request& r, Value v) { r.input.stdinFrames = parseInteger(v); },
        "number of standard-input frames (only with `--stdin-float`)"},
    Row{"--size", Arity::value, [](Request& r, Value v) { r.outputSize = parseFrameSize(v); },
        "scale every frame to exactly this size, in linear light"},
    Row{"--progress-fd", Arity::value,
        [](Request& r, Value v) {
            r.progressFd = parseInteger(v);
            if (!isWritableDescriptor(r.progressFd))
                throw Error(failures::unwritableProgress);
        },
        "write progress lines here (not 1 with `--out-yuv` or `--out-rgb`)"},
    Row{"--layer", Arity::value, [](Request& r, Value v) { r.input.layer = v; },
        "layer to read (case-sensitive)"},
    Row{"--src", Arity::value, [](Request& r, Value v) { r.input.srcColorSpace = v; },
        "source colour space"},
    Row{"--config", Arity::value, [](Request& r, Value v) { r.config = v; },
        "OpenColorIO configuration (every command)"},
    Row{"--precision", Arity::value, [](Request& r, Value v) { r.precision = parsePrecision(v); },
        "`convert`: apply the display/view exactly, or as a preview through the 3D LUT that "
        "`bake --lut clf` writes for it"},
    Row{"--lut-size", Arity::value, [](Request& r, Value v) { r.lutSize = parseLutSize(v); },
        "points a side of the 3D LUT: `bake`'s LUT file, or with `--shader` the single-3D-texture "
        "shader; `convert`'s preview (only with `--precision preview`)"},
    Row{"--out-float", Arity::value, [](Request& r, Value v) { r.output.floatDirectory = v; },
        "write `frame.N.exr` float OpenEXR files into it (created if missing)"},
    // Its one value is "-", standard output; the stream is the output when no directory is.
    Row{"--out-yuv", Arity::value,
        [](Request&, Value v) {
            if (v != "-")
                throw Error(failures::unknownOption);
        },
        "write 4:2:0 YUV to standard output, in the layout of `--yuv-format` (8-bit I420 by "
        "default)"},
    Row{"--out-rgb", Arity::value,
        [](Request& r, Value v) {
            if (v != "-")
                throw Error(failures::unknownOption);
            r.output.stream = OutputStream::rgb;
        },
        "write raw RGB frames to standard output, in the layout of `--rgb-format` (half-float "
        "RGBA by default)"},
    Row{"--rgb-format", Arity::value,
        [](Request& r, Value v) { r.output.rgbFormat = parseRgbFormat(v); },
        "layout of the raw RGB frames, as ffmpeg names it: rgbaf16le, rgbf32le, rgbaf32le, "
        "gbrpf32le, rgb48le, rgba64le, rgb24 or rgba (only with `--out-rgb`)"},
    Row{"--to-colorspace", Arity::value, [](Request& r, Value v) { r.display.colorSpace = v; },
        "convert to this colour space of the configuration in place of a display and view (after "
        "`--look-file`; with `--out-rgb` or `--out-float`)"},
    Row{"--yuv-format", Arity::value,
        [](Request& r, Value v) { r.output.yuvFormat = parseYuvFormat(v); },
        "layout of the YUV stream: 8-bit I420 BT.709, or 10-bit with the display's own signal "
        "(only with `--out-yuv`)"},
};

constexpr auto rows = joinRows(ownRows, displayChoiceRows<Request>());

Error refusal(const Failure& failure, const char* word, std::string value = {}) {
    return Error(failure).withOption(word, std::move(value));
}

// A conversion to a colour space stays scene-referred: no display, view or look of the
// configuration, and no YUV stream, which is display-referred.
void checkColorSpaceTarget(const Request& request, const SeenWords& seen, bool yuv) {
    const std::string& target = request.display.colorSpace;
    if (target.empty())
        throw refusal(failures::unknownTargetColorSpace, "--to-colorspace");
    if (yuv)
        throw refusal(failures::toColorSpaceWithYuv, "--to-colorspace", target);
    const std::pair<const char*, const std::string*> displayWords[]{
        {"--display", &request.display.display},
        {"--view", &request.display.view},
        {"--look", &request.display.looks},
    };
    for (const auto& [word, value] : displayWords)
        if (seen.contains(word))
            throw refusal(failures::toColorSpaceWithView, word, *value);
    // The preview's LUT spans the range a display shows; scene values beyond it would be clipped.
    if (request.precision == Precision::preview)
        throw refusal(failures::toColorSpacePreview, "--precision", "preview");
}

void check(const Request& request, const SeenWords& seen) {
    const ConvertInput& input = request.input;
    checkFrameRange(input.firstFrame, input.lastFrame);
    if (input.path.empty() == !input.stdinSize.has_value())
        throw Error(failures::notOneInputMode);
    if (input.stdinSize) {
        if (input.stdinFrames <= 0)
            throw refusal(failures::stdinWithoutFrameCount, "--frames");
        if (input.firstFrame)
            throw refusal(failures::stdinWithoutFrameCount, "--first");
        if (!input.layer.empty())
            throw refusal(failures::stdinWithoutFrameCount, "--layer", input.layer);
    } else if (seen.contains("--frames")) {
        throw refusal(failures::framesWithoutStdin, "--frames");
    }
    const bool yuv = seen.contains("--out-yuv");
    const bool rgb = seen.contains("--out-rgb");
    const bool toFloat = !request.output.floatDirectory.empty();
    if (int{yuv} + int{rgb} + int{toFloat} != 1)
        throw Error(failures::notOneOutputMode);
    if (yuv && request.progressFd == 1)
        throw refusal(failures::progressOnYuvOutput, "--progress-fd", "1");
    if (rgb && request.progressFd == 1)
        throw refusal(failures::progressOnRgbOutput, "--progress-fd", "1");
    if (!yuv && seen.contains("--yuv-format"))
        throw refusal(failures::yuvFormatWithoutYuv, "--yuv-format");
    if (!rgb && seen.contains("--rgb-format"))
        throw refusal(failures::rgbFormatWithoutRgb, "--rgb-format");
    if (seen.contains("--to-colorspace"))
        checkColorSpaceTarget(request, seen, yuv);
    if (!toFloat && request.output.tagExr)
        throw refusal(failures::tagExrWithoutFloat, "--tag-exr");
    if (seen.contains("--chroma-siting") &&
        (!yuv || request.output.yuvFormat == YuvFormat::yuv420p))
        throw refusal(failures::chromaSitingWithoutTenBit, "--chroma-siting");
    if (request.output.lightLevels && request.progressFd < 0)
        throw refusal(failures::lightLevelsWithoutProgress, "--light-levels");
    checkDisplayChoiceWords(request.display);
    if (request.lutSize && request.precision != Precision::preview)
        throw refusal(failures::lutSizeWithoutPreview, "--lut-size",
                      std::to_string(*request.lutSize));
}

} // namespace

const CommandOptions<ConvertRequest>& convertOptions() {
    static const CommandOptions<ConvertRequest> options{
        .rows = rows,
        .unknownWord = &failures::unknownOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
