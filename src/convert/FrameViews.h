// What each frame of a convert run is shown through, resolved once for each source colour space
// and carried with the frame to the pipeline, the sink and the progress line.
#pragma once

#include "color/ColorProcessor.h"
#include "color/MeasuredLut.h"
#include "color/VideoSignal.h"
#include "convert/ConvertRequest.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <memory>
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

// The view of one source space: its choice resolved, the processor frames go through (the exact
// view, or the preview's LUT of it), the preview's measured error, and the signal of a 10-bit
// stream of it.
struct FrameView {
    DisplayChoice choice;
    std::string source;
    ConstViewProcessorPtr cpu;
    std::optional<LutError> lutError;
    std::optional<VideoSignal> signal;
};

class FrameViews {
public:
    // Refuses, before any frame is read, a 10-bit stream of a display no video stream carries and
    // light levels of a stream that is not HDR, by the view of the run's source (--src; without
    // it, the display's own default view).
    FrameViews(const ConvertRequest& request, OCIO::ConstConfigRcPtr config);

    // The view of a source space, resolved again only when the space changes; a view stays valid
    // for the frames in flight after a later one. Throws what is at fault for this source, as the
    // frame's failure. Thread-safe.
    std::shared_ptr<const FrameView> forSource(const std::string& sourceSpace);

    const OCIO::ConstConfigRcPtr& config() const { return config_; }
    const ContextVars& context() const { return asGiven_.context; }
    const std::optional<PreviewLut>& preview() const { return preview_; }

private:
    std::shared_ptr<const FrameView> resolve(const std::string& sourceSpace) const;

    OCIO::ConstConfigRcPtr config_;
    DisplayChoice asGiven_;
    std::optional<PreviewLut> preview_;
    std::optional<YuvFormat> tenBitStream_; // the format of a 10-bit YUV output
    bool lightLevels_;
    std::mutex mutex_; // the reader and, for a frame read again, the converter
    std::shared_ptr<const FrameView> last_;
};

} // namespace huecast
