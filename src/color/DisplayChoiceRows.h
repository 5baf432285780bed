// The words that choose what frames are shown through, for every command that shows them
// (convert, bake, inspect, compare): one row each, read into the request's DisplayChoice.
#pragma once

#include "color/ColorProcessor.h"
#include "core/Error.h"
#include "core/SharedRows.h"

#include <array>
#include <string>

namespace huecast {

// Request has a DisplayChoice named display.
template <class Request> constexpr std::array<OptionRow<Request>, 6> displayChoiceRows() {
    using Row = OptionRow<Request>;
    using Value = const std::string&;
    return {{
        Row{"--display", Arity::value, [](Request& r, Value v) { r.display.display = v; },
            "the display (default: Rec.1886 Rec.709 - Display where the configuration has it, else "
            "its default display)"},
        Row{"--view", Arity::value, [](Request& r, Value v) { r.display.view = v; },
            "the view (default: the default view the viewing rules give the display for the "
            "source)"},
        Row{"--look", Arity::value, [](Request& r, Value v) { r.display.looks = v; },
            "looks of the configuration, comma-separated (-name inverts one), after the look "
            "file and before the view"},
        contextRow<[](Request& r) -> auto& { return r.display.context; }>(),
        Row{"--look-file", Arity::value, [](Request& r, Value v) { r.display.lookFile = v; },
            "a look file applied in the source space before the view"},
        Row{"--cccid", Arity::value, [](Request& r, Value v) { r.display.cccid = v; },
            "the CDL id within the look file (only with --look-file)"},
    }};
}

// The rule between those words: a CDL id names one within a look file.
inline void checkDisplayChoiceWords(const DisplayChoice& choice) {
    if (choice.lookFile.empty() && !choice.cccid.empty())
        throw Error(failures::cccidWithoutLookFile).withOption("--cccid", choice.cccid);
}

} // namespace huecast
