// What convert does to a frame between reading and writing: resize in linear light when asked,
// then the display/view transform, or the conversion to a colour space (after an optional look).
#pragma once

#include "convert/FrameViews.h"
#include "core/FrameSize.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

class DisplayPipeline {
public:
    // views must outlive the pipeline.
    DisplayPipeline(FrameViews& views, std::optional<FrameSize> outputSize);

    // The view frames of a source space are shown through (FrameViews::forSource). Thread-safe.
    std::shared_ptr<const FrameView> viewFor(const std::string& sourceSpace) {
        return views_.forSource(sourceSpace);
    }

    // Resizes to the output size when the frame differs from it, then converts it through its
    // view, in place. Safe to call while viewFor runs on another thread.
    void apply(FloatFrame& frame, const FrameView& view) const;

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
    FrameViews& views_;
    std::optional<FrameSize> outputSize_;
};

} // namespace huecast
