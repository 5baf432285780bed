// Every name a job leaves empty is resolved here, for the source of the frames at hand: without
// --src the frames' hints may differ, and the viewing rules give each source its own default view,
// whose signal the stream and its light levels then follow.
#include "convert/FrameViews.h"

#include "color/ColorDiagnosis.h"
#include "color/ConvertDefaults.h"
#include "color/SourceView.h"
#include "convert/LightLevels.h"
#include "convert/StreamSignal.h"
#include "core/Error.h"

namespace huecast {

namespace {

// Only the first progress line carries the LUT's error, so only a run with progress lines
// measures it.
std::optional<PreviewLut> previewOf(const ConvertRequest& request) {
    if (request.precision != Precision::preview)
        return std::nullopt;
    return PreviewLut{.size = request.lutSize.value_or(defaultLutSize),
                      .measure =
                          request.progressFd >= 0 ? LutMeasure::measured : LutMeasure::unmeasured};
}

std::optional<YuvFormat> tenBitStreamOf(const ConvertOutput& output) {
    if (!output.floatDirectory.empty() || output.yuvFormat == YuvFormat::yuv420p)
        return std::nullopt;
    return output.yuvFormat;
}

} // namespace

FrameViews::FrameViews(const ConvertRequest& request, OCIO::ConstConfigRcPtr config)
    : config_(std::move(config)), asGiven_(request.display), preview_(previewOf(request)),
      tenBitStream_(tenBitStreamOf(request.output)), lightLevels_(request.output.lightLevels) {
    // Refused before any frame is read, as a word of the command line.
    const std::string& target = asGiven_.colorSpace;
    if (!target.empty() && !config_->getColorSpace(target.c_str()))
        throw Error(failures::unknownTargetColorSpace).withOption("--to-colorspace", target);
    if (!tenBitStream_ && !lightLevels_)
        return;
    const DisplayChoice run = resolveDisplayChoice(config_, asGiven_, request.input.srcColorSpace);
    std::optional<VideoSignal> signal;
    if (tenBitStream_)
        signal = tenBitSignal(config_, run, *tenBitStream_);
    if (lightLevels_)
        (void)lightLevelTransfer(signal);
}

std::shared_ptr<const FrameView> FrameViews::forSource(const std::string& sourceSpace) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (last_ && last_->source == sourceSpace)
        return last_;
    last_ = nullptr; // the old processor goes before the new one is built
    last_ = resolve(sourceSpace);
    return last_;
}

std::shared_ptr<const FrameView> FrameViews::resolve(const std::string& sourceSpace) const {
    SourceView exact = resolveSourceView(config_, asGiven_, sourceSpace);
    auto view = std::make_shared<FrameView>();
    view->choice = std::move(exact.choice);
    view->source = sourceSpace;
    if (preview_) {
        // The exact view is only sampled into the LUT; the frames never go through it.
        try {
            MeasuredLut lut =
                clfLut(config_, sourceSpace, *exact.exact, preview_->size, preview_->measure);
            view->cpu = std::move(lut.cpu);
            view->lutError = lut.error;
        } catch (const OCIO::Exception&) {
            rethrowColorFailure(config_, sourceSpace, view->choice);
        }
    } else {
        view->cpu = std::move(exact.exact);
    }
    if (tenBitStream_)
        view->signal = tenBitSignal(config_, view->choice, *tenBitStream_);
    if (lightLevels_)
        (void)lightLevelTransfer(view->signal);
    return view;
}

} // namespace huecast
