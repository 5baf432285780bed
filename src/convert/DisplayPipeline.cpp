// Linear-light resize and the display transform, on row bands of the shared pool.
#include "convert/DisplayPipeline.h"

#include "convert/ColorProcessor.h"
#include "core/Error.h"

#include <OpenImageIO/imagebufalgo.h>

namespace huecast {

namespace {

constexpr const char* sceneLinear = "scene_linear";

// Resampling mixes neighbouring pixels, which is only right on light-linear values.
void resizeInLinearLight(FloatFrame& frame, const FrameSize& size, const std::string& sourceSpace,
                         const OCIO::ConstConfigRcPtr& config) {
    const bool linear =
        config->isColorSpaceLinear(sourceSpace.c_str(), OCIO::REFERENCE_SPACE_SCENE);
    if (!linear)
        applyInParallel(buildSpaceConversion(config, sourceSpace, sceneLinear), frame);
    FloatFrame target = makeFloatFrame(size.width, size.height);
    if (!framePixels(target) || !OIIO::ImageBufAlgo::resize(target, frame)) {
        (void)target.geterror();
        throw Error(failures::cannotResize);
    }
    if (!linear)
        applyInParallel(buildSpaceConversion(config, sceneLinear, sourceSpace), target);
    frame = std::move(target);
}

} // namespace

DisplayPipeline::DisplayPipeline(const Options& options, OCIO::ConstConfigRcPtr config)
    : config_(std::move(config)),
      choice_{options.display, options.view, options.lookFile, options.cccid, options.looks},
      outputSize_(options.outputSize) {}

OCIO::ConstCPUProcessorRcPtr DisplayPipeline::processorFor(const std::string& sourceSpace) {
    const std::lock_guard<std::mutex> lock(processorMutex_);
    if (processor_ && processorSpace_ == sourceSpace)
        return processor_;
    processor_ = nullptr; // the old processor goes before the new one is built
    processor_ = buildColorProcessor(config_, sourceSpace, choice_);
    processorSpace_ = sourceSpace;
    return processor_;
}

FrameSize DisplayPipeline::outputSize(const FrameSize& frame) const {
    return outputSize_.value_or(frame);
}

uint64_t DisplayPipeline::applyBytes(const FrameSize& frame) const {
    const FrameSize output = outputSize(frame);
    return floatFrameBytes(frame) + (output != frame ? floatFrameBytes(output) : 0);
}

void DisplayPipeline::apply(FloatFrame& frame, const std::string& sourceSpace,
                            const OCIO::ConstCPUProcessorRcPtr& processor) const {
    const FrameSize frameSize{frame.spec().width, frame.spec().height};
    if (outputSize_ && frameSize != *outputSize_)
        resizeInLinearLight(frame, *outputSize_, sourceSpace, config_);
    applyInParallel(processor, frame);
}

} // namespace huecast
