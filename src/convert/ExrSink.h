// OpenEXR files in a directory, one a frame, tagged with the transform when asked.
#pragma once

#include "convert/ExrOutput.h"
#include "convert/FrameSink.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

// What tagged frames say of the transform besides the view they carry: the configuration as the
// job named it, and the LUT's size when the frames are a preview.
struct ExrTagging {
    OCIO_NAMESPACE::ConstConfigRcPtr config;
    std::string configName;
    std::optional<int32_t> previewLutSize;
};

class ExrSink : public FrameSink {
public:
    // cpus: how many encode at once; tagging: none for untagged frames.
    ExrSink(std::string directory, unsigned cpus, std::optional<ExrTagging> tagging);

    void claimFrames(int64_t first, int64_t last) override;
    void write(const ConvertedFrame& frame) override;
    uint64_t writeBytes(const FrameSize& size) const override;

private:
    std::string directory_;
    unsigned cpus_;
    std::optional<ExrDirectoryClaim> claim_; // from before the first frame is read to the end
    std::optional<ExrTagging> tagging_;
    ExrTags tags_;
    std::string taggedSpace_;
    bool tagged_ = false;
};

} // namespace huecast
