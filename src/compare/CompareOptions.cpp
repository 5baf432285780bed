// Compare takes its two inputs right after its command word.
#include "compare/CompareOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "core/SharedRows.h"
#include "input/FrameRange.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<CompareRequest>;
using Request = CompareRequest;
using Value = const std::string&;

// Each lambda captures nothing, which lets the table be constexpr; it stores its word's value
// straight into the request. The shared rows take an accessor returning the field to fill by
// reference. failAbove stays empty until its word is given, so a limit of 0 remains distinct from
// no limit, while threshold simply starts at 0.
constexpr std::array ownRows{
    jsonRow<Request>(),
    Row{"--displayed", Arity::flag, [](Request& r, Value) { r.displayed = true; },
        "LDR FLIP on the displayed pictures instead of HDR FLIP on linear Rec.709"},
    Row{"--threshold", Arity::value, [](Request& r, Value v) { r.threshold = parseLimit(v); },
        "count the pixels with a channel that differs by more than this (default 0)"},
    Row{"--fail-above", Arity::value, [](Request& r, Value v) { r.failAbove = parseLimit(v); },
        "end with status 1 when a frame's FLIP mean is above this"},
    Row{"--out-map", Arity::value, [](Request& r, Value v) { r.mapDirectory = v; },
        "write each frame's FLIP error as a false-colour flip.N.png into this directory"},
    progressFdRow<[](Request& r) -> auto& { return r.progressFd; }>(),
    layerRow<[](Request& r) -> auto& { return r.frames.layer; }>(),
    sourceRow<[](Request& r) -> auto& { return r.frames.srcColorSpace; }>(),
    configRow<[](Request& r) -> auto& { return r.config; }>(),
};

// joinRows takes two tables, hence the nesting: compare's own rows come first, then the frame
// range, then the display choice.
constexpr auto rows = joinRows(
    joinRows(ownRows, frameRangeRows<[](Request& r) -> auto& { return r.frames.firstFrame; },
                                     [](Request& r) -> auto& { return r.frames.lastFrame; }>()),
    displayChoiceRows<Request>());

// Adjacent literals join without a separator, so each piece but the last ends in a space;
// otherwise "ACEScg" and "--first" would become one word.
constexpr std::array<std::string_view, 3> examples{
    "v011/plate.%04d.exr v012/plate.%04d.exr --json --fail-above 0.05 --progress-fd 2",
    "a.exr b.exr --json --displayed --threshold 0.01 --out-map maps --layer main --src ACEScg "
    "--first 1 --last 9 --display D --view V --look L --look-file g.cdl --cccid c "
    "--context SHOT=a --config c.ocio",
    "a.exr b.exr --json --out-map maps",
};

// The order of the tests decides which error is thrown: one input without --json is refused for
// its inputs.
void check(const Request& request, const SeenWords& seen) {
    // setLeading appends whatever it is handed, so one input or three is caught here.
    if (request.inputs.size() != 2)
        throw Error(failures::notTwoInputs);
    checkFrameRange(request.frames.firstFrame, request.frames.lastFrame);
    checkDisplayChoiceWords(request.display);
    // The request has no field for --json, so its presence is looked up among the words seen.
    if (!seen.contains("--json"))
        throw Error(failures::compareWithoutJson).withOption("--json");
}

} // namespace

// The table is built on the first call and shared by later ones; the reference stays valid until
// the program's statics are destroyed.
const CommandOptions<CompareRequest>& compareOptions() {
    static const CommandOptions<CompareRequest> options{
        .word = "compare",
        .summary = "measure how two image files or sequences differ, one JSON line a frame",
        .usage = "REFERENCE TEST --json [OPTIONS]",
        .examples = examples,
        .smoke = "a.exr a.exr --src ACEScg --json",
        .rows = rows,
        .unknownWord = &failures::unknownCompareOption,
        .setLeading = [](CompareRequest& r, const std::string& word) { r.inputs.push_back(word); },
        .missingLeading = &failures::notTwoInputs,
        .leadingWords = 2,
        .check = check,
    };
    return options;
}

} // namespace huecast
