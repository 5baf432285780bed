// What an inspect run is asked: the frames to measure, the pixels to look at, the checks to pass.
#pragma once

#include "color/ColorProcessor.h"
#include "color/ConvertDefaults.h"
#include "core/JobContext.h"
#include "input/LayerFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace huecast {

// A pixel, in display-window coordinates: (0, 0) is the display window's top-left pixel.
struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The checks --fail-on can ask for, in the order the run reports the first one broken.
enum class FrameCheck { nan, inf, negative, black, constant, missing };

struct InspectRequest {
    std::string input;
    // A list of inputs to inspect one after another, "-" for standard input; empty for one.
    std::string inputsFrom;
    FrameChoice frames;
    DisplayChoice display; // shown only for --at and --display-histogram
    std::vector<PixelPoint> points;
    bool displayHistogram = false;
    std::vector<FrameCheck> failOn;
    int32_t progressFd = -1;
    std::string config = builtinDefaultConfig;
    JobContext job;

    bool operator==(const InspectRequest&) const = default;
};

} // namespace huecast
