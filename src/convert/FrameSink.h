// Where converted frames go: YUV or raw RGB on standard output, or OpenEXR files in a directory.
// A new output is one more sink and one more case of makeFrameSink.
#pragma once

#include "convert/ConvertRequest.h"
#include "convert/ConvertedFrame.h"

#include <cstdint>
#include <memory>

namespace huecast {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Writes one converted frame in full, as the view it carries was shown.
    virtual void write(const ConvertedFrame& frame) = 0;
    // Whether the output carries the layer's alpha, which is then read beside the colour and
    // handed over with the frame (empty where the layer has none).
    virtual bool carriesAlpha() const { return false; }
    // The most memory write takes for a frame of this size besides the frame itself.
    virtual uint64_t writeBytes(const FrameSize& size) const = 0;
    // Called once, before the first frame is read, with the frame numbers the run writes; throws
    // when the output refuses them (OpenEXR files that another run is writing).
    virtual void claimFrames(int64_t /*first*/, int64_t /*last*/) {}
};

// The sink of the request's output; views: the run's configuration and preview, which tagged
// OpenEXR frames name.
std::unique_ptr<FrameSink> makeFrameSink(const ConvertRequest& request, const FrameViews& views);

} // namespace huecast
