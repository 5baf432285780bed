// What a compare run is asked: two inputs frame by frame, how they are seen, the limits to keep.
#pragma once

#include "color/ColorProcessor.h"
#include "color/ConvertDefaults.h"
#include "core/JobContext.h"
#include "input/LayerFrame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace huecast {

struct CompareRequest {
    std::vector<std::string> inputs; // the reference, then the test
    FrameChoice frames;
    DisplayChoice display;
    // LDR FLIP on the displayed pictures; else HDR FLIP on linear Rec.709.
    bool displayed = false;
    double threshold = 0; // a pixel counts in "over" when a channel differs by more
    std::optional<double> failAbove;
    std::string mapDirectory; // --out-map; empty: no maps
    int32_t progressFd = -1;
    std::string config = builtinDefaultConfig;
    JobContext job;

    bool operator==(const CompareRequest&) const = default;
};

} // namespace huecast
