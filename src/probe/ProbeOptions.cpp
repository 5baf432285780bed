// Probe takes one input, in the place right after its command word, or a list of inputs there.
#include "probe/ProbeOptions.h"

#include "core/Error.h"
#include "core/SharedRows.h"
#include "input/FrameRange.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ProbeRequest>;
using Request = ProbeRequest;

// These setters only record what was asked; whether the words go together is left to check.
constexpr std::array ownRows{
    jsonRow<Request>(),
    Row{"--detail", Arity::flag, [](Request& r, const std::string&) { r.detail = true; },
        "add what convert will make of the input: its source, display and view, and its signal"},
    configRow<[](Request& r) -> auto& { return r.config; }>(),
};

// The accessors point the shared frame range rows at this request's own firstFrame and lastFrame.
constexpr auto rows =
    joinRows(ownRows, frameRangeRows<[](Request& r) -> auto& { return r.firstFrame; },
                                     [](Request& r) -> auto& { return r.lastFrame; }>());

// Kept apart from the other rows because this word stands where the input would. It fills
// inputsFrom and leaves input empty, and a filled inputsFrom is what sends the run to the list.
constexpr std::array leadingRows{
    Row{"--inputs-from", Arity::value, [](Request& r, const std::string& v) { r.inputsFrom = v; },
        "probe every input named in this list, one a line (- for standard input); only in the "
        "place of the input"},
};

constexpr std::array<std::string_view, 3> examples{
    "shots/plate.%04d.exr --json",
    "plate.exr --json --first -5 --last 3 --config c.ocio --detail",
    "--inputs-from - --detail --json",
};

// Runs on the whole request, as a range can be judged only with both ends known. --json is looked
// up among the words seen, and its absence is an error, not a switch to another format.
void check(const Request& request, const SeenWords& seen) {
    checkFrameRange(request.firstFrame, request.lastFrame);
    if (!seen.contains("--json"))
        throw Error(failures::probeWithoutJson).withOption("--json");
}

} // namespace

const CommandOptions<ProbeRequest>& probeOptions() {
    // A static local, so one table is built on first use and each caller shares it.
    static const CommandOptions<ProbeRequest> options{
        .word = "probe",
        .summary = "describe an image file or sequence as one JSON line",
        .usage = "(INPUT | --inputs-from LIST) --json [OPTIONS]",
        .examples = examples,
        .smoke = "a.exr --json",
        .rows = rows,
        .unknownWord = &failures::unknownProbeOption,
        .setLeading = [](ProbeRequest& r, const std::string& word) { r.input = word; },
        .leadingRows = leadingRows,
        .missingLeading = &failures::specifyInputFile,
        .check = check,
    };
    return options;
}

} // namespace huecast
