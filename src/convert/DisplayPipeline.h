// What convert does to a frame between reading and writing: resize in linear light when asked,
// then the display/view transform, or the conversion to a colour space (after an optional look).
#pragma once

#include "color/ColorProcessor.h"
#include "color/MeasuredLut.h"
#include "core/FrameSize.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// The LUT a preview shows frames through, and whether its error is measured.
struct PreviewLut {
    int32_t size = defaultLutSize;
    LutMeasure measure = LutMeasure::unmeasured;
};

// What a frame is shown through: the display processor, and a measured preview LUT's error.
struct FrameProcessor {
    OCIO::ConstCPUProcessorRcPtr cpu;
    std::optional<LutError> lutError;
};

class DisplayPipeline {
public:
    // An empty display or view in choice is resolved for each source space (the viewing rules).
    // With a preview LUT the display/view is applied as that LUT, baked for each source space.
    DisplayPipeline(DisplayChoice choice, std::optional<FrameSize> outputSize,
                    OCIO::ConstConfigRcPtr config, std::optional<PreviewLut> preview = {});

    // The display processor for a source space, rebuilt only when the space changes; the handle
    // stays valid for frames in flight after a later rebuild. Thread-safe.
    FrameProcessor processorFor(const std::string& sourceSpace);

    // Resizes to the output size when the frame differs from it, then converts for display, in
    // place. Safe to call while processorFor runs on another thread.
    void apply(FloatFrame& frame, const std::string& sourceSpace,
               const OCIO::ConstCPUProcessorRcPtr& processor) const;

    // Resizes a plane beside the frame (its alpha) as apply resizes the frame; coverage is
    // already linear.
    void resizePlane(OIIO::ImageBuf& plane) const;

    // The size a frame of this size leaves apply with, and the most memory apply holds for it at
    // once (the frame, and a resize's target beside it).
    FrameSize outputSize(const FrameSize& frame) const;
    // The size every frame leaves with, when one is asked for.
    const std::optional<FrameSize>& commonOutputSize() const { return outputSize_; }
    uint64_t applyBytes(const FrameSize& frame) const;

private:
    OCIO::ConstConfigRcPtr config_;
    DisplayChoice choice_;
    std::optional<FrameSize> outputSize_;
    std::optional<PreviewLut> preview_;
    std::mutex processorMutex_; // the reader and, for a frame read again, the converter
    FrameProcessor processor_;
    std::string processorSpace_;
};

} // namespace huecast
