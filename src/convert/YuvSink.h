// The YUV stream on standard output.
#pragma once

#include "convert/ConvertRequest.h"
#include "convert/FrameSink.h"

#include <optional>

namespace huecast {

// A 10-bit frame is encoded with the matrix of the signal of the view it was shown through.
class YuvSink : public FrameSink {
public:
    explicit YuvSink(const ConvertOutput& output);

    void write(const ConvertedFrame& frame) override;
    uint64_t writeBytes(const FrameSize& size) const override;

private:
    ConvertOutput output_;
    std::optional<FrameSize> size_;
};

} // namespace huecast
