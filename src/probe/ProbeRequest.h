// What a probe run is asked: one input, or a list of inputs, and the frame range for each.
#pragma once

#include "color/ConvertDefaults.h"
#include "core/JobContext.h"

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
    // Adds what convert will make of the input: stored types, the default layer or why there is
    // none, the missing frames, and whether the file is a movie.
    bool detail = false;
    // The configuration that names the hint's colour space and supplies the file rules.
    std::string config = builtinDefaultConfig;
    JobContext job;

    bool operator==(const ProbeRequest&) const = default;
};

} // namespace huecast
