// Bake takes convert's colour words and one form: a shader or a LUT file.
#include "bake/BakeOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

namespace huecast {

namespace {

using Row = OptionRow<BakeRequest>;
using Request = BakeRequest;
using Value = const std::string&;

const ShaderLanguage* parseLanguage(const std::string& value) {
    for (const ShaderLanguage& language : shaderLanguages)
        if (value == language.word)
            return &language;
    throw Error(failures::unknownShaderLanguage).withOption("--shader", value);
}

LutFormat parseLutFormat(const std::string& value) {
    if (value == "clf")
        return LutFormat::clf;
    if (value == "cube")
        return LutFormat::cube;
    throw Error(failures::unknownLutFormat).withOption("--lut", value);
}

TextureFormat parseTextureFormat(const std::string& value) {
    if (value == "auto")
        return TextureFormat::automatic;
    if (value == "half")
        return TextureFormat::half;
    if (value == "float")
        return TextureFormat::full;
    throw Error(failures::unknownTextureFormat).withOption("--texture-format", value);
}

// GL limits are powers of two; 512 is the narrowest that holds the ACES 2.0 views' 363-entry
// tables, which the library cannot fold into rows.
uint32_t parseTextureMaxWidth(const std::string& value) {
    const int32_t width = parseInteger(value);
    if (width < 512 || width > 65536 || !std::has_single_bit(static_cast<uint32_t>(width)))
        throw Error(failures::textureWidthOutOfRange).withOption("--texture-max-width", value);
    return static_cast<uint32_t>(width);
}

// It names a function in every shading language: a letter or underscore, then letters, digits
// and underscores.
std::string parseFunctionName(const std::string& value) {
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    if (std::isdigit(static_cast<unsigned char>(value[0])) ||
        !std::all_of(value.begin(), value.end(), isWordChar))
        throw Error(failures::notAFunctionName).withOption("--function-name", value);
    return value;
}

constexpr std::array ownRows{
    Row{"--shader", Arity::value, [](Request& r, Value v) { r.shader = parseLanguage(v); },
        "`bake`: describe the transform as a GPU shader in this language"},
    Row{"--function-name", Arity::value,
        [](Request& r, Value v) { r.functionName = parseFunctionName(v); },
        "`bake`: the shader function's name (only with `--shader`)"},
    Row{"--texture-max-width", Arity::value,
        [](Request& r, Value v) { r.textureMaxWidth = parseTextureMaxWidth(v); },
        "`bake`: no texture wider than this (only with `--shader`; default 2048 for the ES "
        "languages)"},
    Row{"--texture-format", Arity::value,
        [](Request& r, Value v) { r.textureFormat = parseTextureFormat(v); },
        "`bake`: linearly filtered tables as 16-bit (`half`) or 32-bit (`float`) floats; `auto`: "
        "16-bit for the ES languages where the codes keep (only with `--shader`)"},
    Row{"--lut", Arity::value, [](Request& r, Value v) { r.lutFormat = parseLutFormat(v); },
        "`bake`: write the transform as a LUT file of this format (needs `--out-lut`)"},
    Row{"--out-lut", Arity::value, [](Request& r, Value v) { r.lutFile = v; },
        "`bake`: the LUT file to write (only with `--lut`)"},
    Row{"--lut-size", Arity::value, [](Request& r, Value v) { r.lutSize = parseLutSize(v); },
        "points a side of the 3D LUT: `bake`'s LUT file, or with `--shader` the single-3D-texture "
        "shader; `convert`'s preview (only with `--precision preview`)"},
    Row{"--src", Arity::value, [](Request& r, Value v) { r.srcColorSpace = v; },
        "source colour space"},
    Row{"--config", Arity::value, [](Request& r, Value v) { r.config = v; },
        "OpenColorIO configuration (every command)"},
};

constexpr auto rows = joinRows(ownRows, displayChoiceRows<Request>());

void check(const Request& request, const SeenWords& seen) {
    if ((request.shader != nullptr) == request.lutFormat.has_value())
        throw Error(failures::notOneBakeForm);
    if (request.lutFormat && request.lutFile.empty())
        throw Error(failures::lutWithoutFile).withOption("--out-lut");
    if (!request.lutFormat && seen.contains("--out-lut"))
        throw Error(failures::outLutWithoutLut).withOption("--out-lut", request.lutFile);
    if (!request.shader && seen.contains("--function-name"))
        throw Error(failures::functionNameWithoutShader)
            .withOption("--function-name", request.functionName);
    if (!request.shader &&
        (seen.contains("--texture-max-width") || seen.contains("--texture-format")))
        throw Error(failures::textureWordWithoutShader)
            .withOption(seen.contains("--texture-max-width") ? "--texture-max-width"
                                                             : "--texture-format");
    checkDisplayChoiceWords(request.display);
    // No file to hint at it: the source is named, as for standard-input frames.
    if (request.srcColorSpace.empty())
        throw Error(failures::unknownSource).withOption("--src");
}

} // namespace

const CommandOptions<BakeRequest>& bakeOptions() {
    static const CommandOptions<BakeRequest> options{
        .rows = rows,
        .unknownWord = &failures::unknownBakeOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
