// The words that choose what frames are shown through, for every command that shows them
// (convert, bake): one row each, read into the request's DisplayChoice.
#pragma once

#include "color/ColorProcessor.h"
#include "core/Error.h"
#include "core/OptionRow.h"
#include "core/OptionValues.h"

#include <array>
#include <string>

namespace huecast {

// Request has a DisplayChoice named display.
template <class Request> constexpr std::array<OptionRow<Request>, 6> displayChoiceRows() {
    using Row = OptionRow<Request>;
    using Value = const std::string&;
    return {{
        Row{"--display", Arity::value, [](Request& r, Value v) { r.display.display = v; },
            "display"},
        Row{"--view", Arity::value, [](Request& r, Value v) { r.display.view = v; }, "view"},
        Row{"--look", Arity::value, [](Request& r, Value v) { r.display.looks = v; },
            "looks of the configuration, comma-separated (`-name` inverts one), after the look "
            "file and before the view"},
        Row{"--context", Arity::repeated,
            [](Request& r, Value v) { addContextVariable(r.display.context, v); },
            "set a context variable of the configuration for this job (repeatable, once per name; "
            "`config`: for `--check`)"},
        Row{"--look-file", Arity::value, [](Request& r, Value v) { r.display.lookFile = v; },
            "look file applied in the source space before the view"},
        Row{"--cccid", Arity::value, [](Request& r, Value v) { r.display.cccid = v; },
            "CDL id within the look file (needs `--look-file`)"},
    }};
}

// The rule between those words: a CDL id names one within a look file.
inline void checkDisplayChoiceWords(const DisplayChoice& choice) {
    if (choice.lookFile.empty() && !choice.cccid.empty())
        throw Error(failures::cccidWithoutLookFile).withOption("--cccid", choice.cccid);
}

} // namespace huecast
