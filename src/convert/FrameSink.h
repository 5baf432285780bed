// Where converted frames go: YUV on standard output, or OpenEXR files in a directory.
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
    // Writes one converted frame in full; path is its input file, empty for standard input.
    virtual void write(const FloatFrame& frame, int32_t frameNumber, const std::string& path) = 0;
    // The most memory write takes for a frame of this size besides the frame itself.
    virtual uint64_t writeBytes(const FrameSize& size) const = 0;
};

// Throws before anything is written when the output cannot be made as asked. configName: the
// configuration as the job named it, for tagged OpenEXR frames; cpus: how many encode at once;
// previewLutSize: the LUT's size when the frames are a preview, which tagged frames say.
std::unique_ptr<FrameSink> makeFrameSink(const ConvertOutput& output, const DisplayChoice& display,
                                         const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                         const std::string& configName, unsigned cpus,
                                         std::optional<int32_t> previewLutSize = std::nullopt);

} // namespace huecast
