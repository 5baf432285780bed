// Probe takes one input, in the place right after its command word, or a list of inputs there.
#include "probe/ProbeOptions.h"

#include "core/Error.h"
#include "core/OptionValues.h"
#include "input/FrameRange.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ProbeRequest>;

// Each row pairs a word with the setter that stores its value in the ProbeRequest. The setter for
// --json stores nothing, so only the set of seen words can tell that it was given.
constexpr std::array rows{
    // Its presence is what counts.
    Row{"--json", Arity::flag, [](ProbeRequest&, const std::string&) {},
        "required by `probe` and `config`"},
    Row{"--detail", Arity::flag, [](ProbeRequest& r, const std::string&) { r.detail = true; },
        "`probe`: add what `convert` will make of the input (see \"Probe line\")"},
    Row{"--first", Arity::value,
        [](ProbeRequest& r, const std::string& v) { r.firstFrame = parseInteger(v); },
        "frame range of a sequence; both or neither, last ≥ first"},
    Row{"--last", Arity::value,
        [](ProbeRequest& r, const std::string& v) { r.lastFrame = parseInteger(v); },
        "frame range of a sequence; both or neither, last ≥ first"},
    Row{"--config", Arity::value, [](ProbeRequest& r, const std::string& v) { r.config = v; },
        "OpenColorIO configuration (every command)"},
};

// Kept apart from the other rows because the word counts only in the leading place. It fills
// inputsFrom where a plain word there fills input, and runProbe takes the list whenever inputsFrom
// is not empty.
constexpr std::array leadingRows{
    Row{"--inputs-from", Arity::value,
        [](ProbeRequest& r, const std::string& v) { r.inputsFrom = v; },
        "probe every line of the list (only right after `probe`, in the place of the input)"},
};

// The frame range is checked first, so a bad range is reported ahead of a missing --json.
void check(const ProbeRequest& request, const SeenWords& seen) {
    checkFrameRange(request.firstFrame, request.lastFrame);
    if (!seen.contains("--json"))
        throw Error(failures::probeWithoutJson).withOption("--json");
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid and every caller shares one table.
const CommandOptions<ProbeRequest>& probeOptions() {
    static const CommandOptions<ProbeRequest> options{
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
