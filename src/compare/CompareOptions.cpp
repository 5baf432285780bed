// Compare takes its two inputs right after its command word.
#include "compare/CompareOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/CommonRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "input/FrameChoiceRows.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<CompareRequest>;
using Request = CompareRequest;
using Value = const std::string&;

constexpr std::array ownRows{
    jsonRow<Request>(),
    Row{"--displayed", Arity::flag, [](Request& r, Value) { r.displayed = true; },
        "`compare`: LDR FLIP on the displayed pictures instead of HDR FLIP on linear Rec.709"},
    Row{"--threshold", Arity::value, [](Request& r, Value v) { r.threshold = parseLimit(v); },
        "`compare`: count the pixels with a channel that differs by more than this (default 0)"},
    Row{"--fail-above", Arity::value, [](Request& r, Value v) { r.failAbove = parseLimit(v); },
        "`compare`: end with status 1 when a frame's FLIP mean is above this"},
    Row{"--out-map", Arity::value, [](Request& r, Value v) { r.mapDirectory = v; },
        "`compare`: write each frame's FLIP error as a false-colour `flip.N.png` into it"},
    progressFdRow<Request>(),
    configRow<Request>(),
};

constexpr auto rows =
    joinRows(joinRows(ownRows, frameChoiceRows<Request>()), displayChoiceRows<Request>());

void check(const Request& request, const SeenWords& seen) {
    if (request.inputs.size() != 2)
        throw Error(failures::notTwoInputs);
    checkFrameChoiceWords(request.frames);
    checkDisplayChoiceWords(request.display);
    if (!seen.contains("--json"))
        throw Error(failures::compareWithoutJson).withOption("--json");
}

} // namespace

const CommandOptions<CompareRequest>& compareOptions() {
    static const CommandOptions<CompareRequest> options{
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
