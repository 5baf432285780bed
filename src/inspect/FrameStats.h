// A frame's statistics per channel, from the image library's pixel statistics.
#pragma once

#include <OpenImageIO/imagebuf.h>

#include <string>

namespace huecast {

// What the statistics say of the frame as a whole, for the checks.
struct FrameFindings {
    bool nan = false;
    bool inf = false;
    bool negative = false;
    bool black = false;
    bool constant = false;
};

struct FrameStats {
    // "stats":{...},"constant":B,"black":B, without braces around it.
    std::string members;
    FrameFindings findings;
};

// Over the data window. min, max, mean and stddev are the library's, over the finite values, and
// null for a channel that has none. A frame is constant when every value of each channel is
// finite and the same, and black when every value is 0.
FrameStats measureStats(const OIIO::ImageBuf& pixels);

} // namespace huecast
