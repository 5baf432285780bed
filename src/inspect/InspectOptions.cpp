// Inspect takes one input, right after its command word, and measures every frame of it.
#include "inspect/InspectOptions.h"

#include "color/DisplayChoiceRows.h"
#include "core/CommonRows.h"
#include "core/Error.h"
#include "core/OptionValues.h"
#include "input/FrameChoiceRows.h"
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
    std::vector<bool> asked(frameChecks.size(), false);
    std::string_view rest = value;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        size_t index = 0;
        while (index < frameChecks.size() && frameChecks[index].word != word)
            ++index;
        if (index == frameChecks.size())
            throw Error(failures::unknownCheck).withOption("--fail-on", value);
        asked[index] = true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    std::vector<FrameCheck> checks;
    for (size_t i = 0; i < frameChecks.size(); ++i)
        if (asked[i])
            checks.push_back(frameChecks[i].check);
    return checks;
}

constexpr std::array ownRows{
    jsonRow<Request>(),
    Row{"--at", Arity::repeated,
        [](Request& r, Value v) { r.points.push_back(parsePixelPoint(v)); },
        "`inspect`: add the file's, the scene-linear and the displayed values of the pixel at X,Y "
        "of the display window (repeatable)"},
    Row{"--display-histogram", Arity::flag, [](Request& r, Value) { r.displayHistogram = true; },
        "`inspect`: add 256-bin histograms of the displayed 8-bit codes"},
    Row{"--fail-on", Arity::value, [](Request& r, Value v) { r.failOn = parseChecks(v); },
        "`inspect`: end with status 1 when a frame holds NaN, infinite or negative values, is "
        "black or constant, or is missing (comma-separated)"},
    progressFdRow<Request>(),
    configRow<Request>(),
};

constexpr std::array leadingRows{
    Row{"--inputs-from", Arity::value, [](Request& r, Value v) { r.inputsFrom = v; },
        "`inspect`: inspect every line of the list as an input (only right after `inspect`, in "
        "the place of the input)"},
};

constexpr auto rows =
    joinRows(joinRows(ownRows, frameChoiceRows<Request>()), displayChoiceRows<Request>());

void check(const Request& request, const SeenWords& seen) {
    checkFrameChoiceWords(request.frames);
    checkDisplayChoiceWords(request.display);
    if (!seen.contains("--json"))
        throw Error(failures::inspectWithoutJson).withOption("--json");
}

} // namespace

PixelPoint parsePixelPoint(const std::string& text) {
    const auto refuse = [&] { return Error(failures::notAPoint).withOption("--at", text); };
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw refuse();
    PixelPoint point;
    const char* end = text.data() + text.size();
    const auto [xEnd, xError] = std::from_chars(text.data(), text.data() + comma, point.x);
    const auto [yEnd, yError] = std::from_chars(text.data() + comma + 1, end, point.y);
    if (xError != std::errc() || xEnd != text.data() + comma || yError != std::errc() ||
        yEnd != end || point.x < 0 || point.y < 0)
        throw refuse();
    return point;
}

const CommandOptions<InspectRequest>& inspectOptions() {
    static const CommandOptions<InspectRequest> options{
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
