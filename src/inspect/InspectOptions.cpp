// Inspect takes one input (or a list of them) right after its command word, and measures every
// frame of it.
#include "inspect/InspectOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "core/SharedRows.h"
#include "input/FrameRange.h"
#include "inspect/FrameChecks.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace huecast {

namespace {

using Row = OptionRow<InspectRequest>;
using Request = InspectRequest;
using Value = const std::string&;

// Comma-separated words, each once; kept in the fixed order the run reports them in.
std::vector<FrameCheck> parseChecks(const std::string& value) {
    // One flag per table entry, so a repeated word sets the same flag again, and the order typed
    // is lost: "black,nan" gives nan, then black.
    std::vector<bool> asked(frameChecks.size(), false);
    std::string_view rest = value;
    while (true) {
        const size_t comma = rest.find(',');
        // Without a comma the length is npos, which takes all that is left as the last word.
        const std::string_view word = rest.substr(0, comma);
        size_t index = 0;
        while (index < frameChecks.size() && frameChecks[index].word != word)
            ++index;
        // An empty word matches no entry, so an empty value, "nan," and "nan,,inf" are refused
        // like a misspelt check. The error names the whole value, not the one word.
        if (index == frameChecks.size())
            throw Error(failures::unknownCheck).withOption("--fail-on", value);
        asked[index] = true;
        if (comma == std::string_view::npos)
            break;
        // Drops the word and its comma. After a trailing comma rest is empty, and the next turn
        // refuses it.
        rest.remove_prefix(comma + 1);
    }
    std::vector<FrameCheck> checks;
    for (size_t i = 0; i < frameChecks.size(); ++i)
        if (asked[i])
            checks.push_back(frameChecks[i].check);
    return checks;
}

// --at appends a point each time it is given, while --fail-on assigns the whole list. Their
// parsers throw from inside the setter, so a bad value is refused while the words are being read.
constexpr std::array ownRows{
    jsonRow<Request>(),
    Row{"--at", Arity::repeated,
        [](Request& r, Value v) { r.points.push_back(parsePixelPoint(v)); },
        "add the file's, the scene-linear and the displayed values of the pixel at X,Y of the "
        "display window (repeatable)"},
    Row{"--display-histogram", Arity::flag, [](Request& r, Value) { r.displayHistogram = true; },
        "add 256-bin histograms of the displayed 8-bit codes"},
    Row{"--fail-on", Arity::value, [](Request& r, Value v) { r.failOn = parseChecks(v); },
        "end with status 1 when a frame breaks one of these checks, comma-separated: nan, inf, "
        "negative, black, constant, missing"},
    progressFdRow<[](Request& r) -> auto& { return r.progressFd; }>(),
    layerRow<[](Request& r) -> auto& { return r.frames.layer; }>(),
    sourceRow<[](Request& r) -> auto& { return r.frames.srcColorSpace; }>(),
    configRow<[](Request& r) -> auto& { return r.config; }>(),
};

constexpr std::array leadingRows{
    Row{"--inputs-from", Arity::value, [](Request& r, Value v) { r.inputsFrom = v; },
        "inspect every input named in this list, one a line (- for standard input); only in the "
        "place of the input"},
};

// The shared rows reach the request through the accessors given as template arguments, so the same
// rows can serve a request that keeps its range elsewhere, as probe's does.
constexpr auto rows = joinRows(
    joinRows(ownRows, frameRangeRows<[](Request& r) -> auto& { return r.frames.firstFrame; },
                                     [](Request& r) -> auto& { return r.frames.lastFrame; }>()),
    displayChoiceRows<Request>());

constexpr std::array<std::string_view, 3> examples{
    "shots/plate.%04d.exr --json --fail-on nan,inf,missing --progress-fd 2",
    "plate.exr --json --at 960,540 --at 0,0 --display-histogram --layer main --src ACEScg "
    "--first 1 --last 9 --display D --view V --look L --look-file g.cdl --cccid c "
    "--context SHOT=a --config c.ocio",
    "--inputs-from - --json --fail-on black,constant",
};

// Holds what can be judged only once all the words are read. The order decides which failure is
// reported: a bad frame range comes before a missing --json.
void check(const Request& request, const SeenWords& seen) {
    checkFrameRange(request.frames.firstFrame, request.frames.lastFrame);
    checkDisplayChoiceWords(request.display);
    if (!seen.contains("--json"))
        throw Error(failures::inspectWithoutJson).withOption("--json");
}

} // namespace

PixelPoint parsePixelPoint(const std::string& text) {
    // Builds the error without throwing it, so each throw stays visible where parsing stops.
    const auto refuse = [&] { return Error(failures::notAPoint).withOption("--at", text); };
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw refuse();
    PixelPoint point;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and stops at the first character that is not
    // part of the number, so where it stopped matters as much as its error code.
    const auto [xEnd, xError] = std::from_chars(text.data(), text.data() + comma, point.x);
    const auto [yEnd, yError] = std::from_chars(text.data() + comma + 1, end, point.y);
    // Each number must fill its side of the comma. "960,540" passes; "3,4,5" stops at the second
    // comma, short of the end; ",5" has no first number; a value beyond 32 bits gives a range
    // error; "-1,5" parses and falls to the sign test. No upper bound is checked here, since the
    // image's size is not known yet.
    if (xError != std::errc() || xEnd != text.data() + comma || yError != std::errc() ||
        yEnd != end || point.x < 0 || point.y < 0)
        throw refuse();
    return point;
}

const CommandOptions<InspectRequest>& inspectOptions() {
    // Built on the first call and kept for the whole run, so the reference returned stays good.
    static const CommandOptions<InspectRequest> options{
        .word = "inspect",
        .summary = "measure the pixels of an image file or sequence, one JSON line a frame",
        .usage = "(INPUT | --inputs-from LIST) --json [OPTIONS]",
        .examples = examples,
        .smoke = "a.exr --src ACEScg --json",
        .rows = rows,
        .unknownWord = &failures::unknownInspectOption,
        .setLeading = [](InspectRequest& r, const std::string& word) { r.input = word; },
        .leadingRows = leadingRows,
        .missingLeading = &failures::specifyInputFile,
        .check = check,
    };
    return options;
}

} // namespace huecast
