// The width and height of a frame, as the command line and every stage give them.
#pragma once

#include <cstdint>

namespace huecast {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

} // namespace huecast
