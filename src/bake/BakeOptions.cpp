// Bake takes convert's colour words and one form: a shader or a LUT file.
#include "bake/BakeOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "core/SharedRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

namespace huecast {

namespace {

using Row = OptionRow<BakeRequest>;
using Request = BakeRequest;
using Value = const std::string&;

// The pointer returned leads into the constant shaderLanguages table, so the request may keep it
// without owning it; null in the request means that no --shader was given. The match is exact,
// case included: "GLSL-4.0" is an unknown language.
const ShaderLanguage* parseLanguage(const std::string& value) {
    for (const ShaderLanguage& language : shaderLanguages)
        if (value == language.word)
            return &language;
    throw Error(failures::unknownShaderLanguage).withOption("--shader", value);
}

// Only the word decides the format; the extension of the --out-lut file is not compared with it.
LutFormat parseLutFormat(const std::string& value) {
    if (value == "clf")
        return LutFormat::clf;
    if (value == "cube")
        return LutFormat::cube;
    throw Error(failures::unknownLutFormat).withOption("--lut", value);
}

// Two words differ from their enumerators because auto and float are C++ keywords: "auto" gives
// automatic and "float" gives full. Since "auto" is also the field's default, check looks at the
// words seen, not at this value.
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
    // The range is tested before the cast, so a negative number never reaches the bit test as a
    // huge unsigned one. 1024 has a single bit set and passes; 1000 lies in the range but has
    // several and fails; 65536, the upper bound, is itself allowed.
    if (width < 512 || width > 65536 || !std::has_single_bit(static_cast<uint32_t>(width)))
        throw Error(failures::textureWidthOutOfRange).withOption("--texture-max-width", value);
    return static_cast<uint32_t>(width);
}

// It names a function in every shading language: a letter or underscore, then letters, digits
// and underscores.
std::string parseFunctionName(const std::string& value) {
    // The cast matters: std::isalnum is undefined for a negative char, which a byte of a UTF-8
    // name can be.
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    // "2view" fails on its first character, "view-2" on the hyphen.
    if (std::isdigit(static_cast<unsigned char>(value[0])) ||
        !std::all_of(value.begin(), value.end(), isWordChar))
        throw Error(failures::notAFunctionName).withOption("--function-name", value);
    return value;
}

// Each setter stores one field and judges only its own word. Rules that tie words together, such
// as --function-name needing --shader, belong in check, so the setters don't depend on the order
// in which the words are given.
constexpr std::array ownRows{
    Row{"--shader", Arity::value, [](Request& r, Value v) { r.shader = parseLanguage(v); },
        "describe the transform as a GPU shader function in this language"},
    Row{"--function-name", Arity::value,
        [](Request& r, Value v) { r.functionName = parseFunctionName(v); },
        "the shader function's name (only with --shader)"},
    Row{"--texture-max-width", Arity::value,
        [](Request& r, Value v) { r.textureMaxWidth = parseTextureMaxWidth(v); },
        "no texture wider than this, a power of two from 512 to 65536 (only with --shader; "
        "default 2048 for the ES languages)"},
    Row{"--texture-format", Arity::value,
        [](Request& r, Value v) { r.textureFormat = parseTextureFormat(v); },
        "linearly filtered tables as 16-bit (half) or 32-bit (float) floats; auto: 16-bit for "
        "the ES languages where the codes keep (only with --shader)"},
    Row{"--lut", Arity::value, [](Request& r, Value v) { r.lutFormat = parseLutFormat(v); },
        "write the transform as a LUT file of this format, clf or cube (needs --out-lut)"},
    Row{"--out-lut", Arity::value, [](Request& r, Value v) { r.lutFile = v; },
        "the LUT file to write (only with --lut)"},
    Row{"--lut-size", Arity::value, [](Request& r, Value v) { r.lutSize = parseLutSize(v); },
        "points a side of the 3D LUT, 2 to 129: the LUT file's, or with --shader the one 3D "
        "texture of a shader that samples no other"},
    sourceRow<[](Request& r) -> auto& { return r.srcColorSpace; }>(
        "the source colour space (required: there is no file to hint at it)"),
    configRow<[](Request& r) -> auto& { return r.config; }>(),
};

// The size is part of the type: a fifth example needs a new count, and one too few would leave an
// empty entry. Each example names a source and exactly one form, as check demands. In the last one
// the two literals join, so the space that ends the first keeps g.cc and --cccid apart.
constexpr std::array<std::string_view, 4> examples{
    "--src ACEScg --shader glsl-4.0",
    "--src ACEScg --shader glsl-es-3.0 --texture-max-width 1024 --texture-format half",
    "--src ACEScg --shader msl-2.0 --function-name view --lut-size 33 --view V",
    "--src ACEScct --lut cube --out-lut v.cube --lut-size 17 --display D --look-file g.cc "
    "--cccid c --look L --context SHOT=a --config c.ocio",
};

constexpr auto rows = joinRows(ownRows, displayChoiceRows<Request>());

// Tests the words against each other. The order counts: the first rule broken picks the message,
// and the later tests rely on the form having been settled by the first. --lut-size needs no test
// here, as both forms take it.
void check(const Request& request, const SeenWords& seen) {
    // The two sides are equal when both forms are given and when neither is, so one comparison
    // refuses both cases. Past this point, no shader means a LUT file and the reverse.
    if ((request.shader != nullptr) == request.lutFormat.has_value())
        throw Error(failures::notOneBakeForm);
    // An empty name covers both a missing --out-lut and one given an empty value.
    if (request.lutFormat && request.lutFile.empty())
        throw Error(failures::lutWithoutFile).withOption("--out-lut");
    if (!request.lutFormat && seen.contains("--out-lut"))
        throw Error(failures::outLutWithoutLut).withOption("--out-lut", request.lutFile);
    // The name has a default, so the field cannot tell whether the word was given; only the seen
    // words can.
    if (!request.shader && seen.contains("--function-name"))
        throw Error(failures::functionNameWithoutShader)
            .withOption("--function-name", request.functionName);
    // When both texture words are given, the failure names --texture-max-width.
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

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Designated initialisers must follow the order in which CommandOptions declares its fields.
const CommandOptions<BakeRequest>& bakeOptions() {
    static const CommandOptions<BakeRequest> options{
        .word = "bake",
        .summary = "describe the display transform as a GPU shader or a LUT file",
        .usage = "--src NAME (--shader LANGUAGE | --lut FORMAT --out-lut FILE) [OPTIONS]",
        .examples = examples,
        .smoke = "--src ACEScg --shader glsl-4.0",
        .rows = rows,
        .unknownWord = &failures::unknownBakeOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
