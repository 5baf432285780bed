// The words that choose the frames a measuring command reads (inspect, compare): one row each,
// read into the request's FrameChoice.
#pragma once

#include "core/OptionRow.h"
#include "core/OptionValues.h"
#include "input/FrameRange.h"
#include "input/LayerFrame.h"

#include <array>
#include <string>

namespace huecast {

// Request has a FrameChoice named frames.
template <class Request> constexpr std::array<OptionRow<Request>, 4> frameChoiceRows() {
    using Row = OptionRow<Request>;
    using Value = const std::string&;
    return {{
        Row{"--first", Arity::value,
            [](Request& r, Value v) { r.frames.firstFrame = parseInteger(v); },
            "frame range of a sequence; both or neither, last ≥ first"},
        Row{"--last", Arity::value,
            [](Request& r, Value v) { r.frames.lastFrame = parseInteger(v); },
            "frame range of a sequence; both or neither, last ≥ first"},
        Row{"--layer", Arity::value, [](Request& r, Value v) { r.frames.layer = v; },
            "layer to read (case-sensitive)"},
        Row{"--src", Arity::value, [](Request& r, Value v) { r.frames.srcColorSpace = v; },
            "source colour space"},
    }};
}

inline void checkFrameChoiceWords(const FrameChoice& choice) {
    checkFrameRange(choice.firstFrame, choice.lastFrame);
}

} // namespace huecast
