// What a probe run is asked: one input, or a list of inputs, and the frame range for each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

struct ProbeRequest {
    std::string input;
    // The list of inputs to answer one by one, "-" for standard input; empty for one input.
    std::string inputsFrom;
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    // A list's error lines carry their failure's detail.
    bool errorDetail = false;
    // Adds what convert will make of the input: stored types, the default layer or why there is
    // none, the missing frames, and whether the file is a movie.
    bool detail = false;
};

} // namespace huecast
