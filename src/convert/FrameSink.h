// Where converted frames go: YUV or raw RGB on standard output, or OpenEXR files in a directory.
#pragma once

#include "convert/ConvertRequest.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace huecast {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Writes one converted frame in full; path is its input file, empty for standard input, and
    // sourceSpace the colour space it was converted from.
    virtual void write(const FloatFrame& frame, int32_t frameNumber, const std::string& path,
                       const std::string& sourceSpace) = 0;
    // Whether the output carries the layer's alpha, which is then read beside the colour and
    // handed to writeWithAlpha (empty where the layer has none).
    virtual bool carriesAlpha() const { return false; }
    virtual void writeWithAlpha(const FloatFrame& frame, const OIIO::ImageBuf& /*alpha*/,
                                int32_t frameNumber, const std::string& path,
                                const std::string& sourceSpace) {
        write(frame, frameNumber, path, sourceSpace);
    }
    // The most memory write takes for a frame of this size besides the frame itself.
    virtual uint64_t writeBytes(const FrameSize& size) const = 0;
    // Called once, before the first frame is read, with the frame numbers the run writes; throws
    // when the output refuses them (OpenEXR files that another run is writing).
    virtual void claimFrames(int64_t /*first*/, int64_t /*last*/) {}
};

// Throws before anything is written when the output cannot be made as asked. display: as the job
// gives it, resolved for sourceSpace (the run's --src; empty: each frame's own) where a view is
// needed; configName: the configuration as the job named it, for tagged OpenEXR frames; cpus: how
// many encode at once; previewLutSize: the LUT's size when the frames are a preview, which
// tagged frames say.
std::unique_ptr<FrameSink> makeFrameSink(const ConvertOutput& output, const DisplayChoice& display,
                                         const std::string& sourceSpace,
                                         const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                         const std::string& configName, unsigned cpus,
                                         std::optional<int32_t> previewLutSize = std::nullopt);

} // namespace huecast
