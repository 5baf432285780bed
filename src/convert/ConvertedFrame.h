// A frame as it leaves the display pipeline, with what it was shown through: what every output of
// the frame reads.
#pragma once

#include "convert/FrameViews.h"
#include "input/FloatFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace huecast {

struct ConvertedFrame {
    const FloatFrame& pixels;
    const OIIO::ImageBuf& alpha; // the layer's, for a sink that carries it; else empty
    int32_t number;
    const std::string& path; // its input file, empty for standard input
    const FrameView& view;
};

// Where a frame stands in the run: its index from 0 among total frames.
struct FramePlace {
    size_t index = 0;
    size_t total = 0;
    bool last() const { return index + 1 == total; }
};

// Members a part of the run adds to each progress line, from what it measured.
class ProgressMembers {
public:
    virtual ~ProgressMembers() = default;
    // This frame's members, each with its leading comma; empty for none. Called on the writer's
    // thread, frame after frame.
    virtual std::string membersOf(const ConvertedFrame& frame, FramePlace place) = 0;
};

} // namespace huecast
