// One frame at a time, in frame order: open, settle the source space, read, resize in
// linear light, convert for display, output, report progress.
#include "convert/ConvertDriver.h"

#include "cli/Error.h"
#include "cli/Progress.h"
#include "convert/ColorProcessor.h"
#include "convert/ExrOutput.h"
#include "convert/YuvEncoder.h"
#include "input/InputSet.h"
#include "input/StdinFrame.h"
#include "probe/ColorHint.h"

#include <OpenImageIO/imagebufalgo.h>

#include <optional>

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
        throw Error::inputError("Cannot resize the frame.");
    }
    if (!linear)
        applyInParallel(buildSpaceConversion(config, sceneLinear, sourceSpace), target);
    frame = std::move(target);
}

} // namespace

void runConvert(const Options& options, const OCIO::ConstConfigRcPtr& config) {
    InputSet frames;
    if (!options.stdinSize)
        frames = resolveInput(options);
    const size_t total =
        options.stdinSize ? static_cast<size_t>(options.frameCount) : frames.size();

    ColorProcessor processor;
    std::optional<FrameSize> lastYuvSize;
    for (size_t index = 0; index < total; ++index) {
        std::string sourceSpace = options.srcColorSpace;
        std::optional<SourceImage> image;
        if (!options.stdinSize) {
            image = openSourceImage(frames[index].path, options.layer);
            if (sourceSpace.empty())
                sourceSpace = computeColorHint(*image, frames[index].path, config).colorSpace;
        }
        if (sourceSpace.empty())
            throw Error("Select the source color space.", 5, "unknown_source");
        keepColorProcessorCurrent(processor, config, sourceSpace, options.display, options.view,
                                  options.lookFile, options.cccid);

        FloatFrame frame = image ? readFloatFrame(*image) : readStdinFloatFrame(*options.stdinSize);
        const FrameSize frameSize{frame.spec().width, frame.spec().height};
        if (options.outputSize && frameSize != *options.outputSize)
            resizeInLinearLight(frame, *options.outputSize, sourceSpace, config);
        applyInParallel(processor.cpu, frame);

        const int32_t frameNumber = image ? frames[index].frameNumber : static_cast<int32_t>(index);
        if (options.outYuv) {
            const FrameSize size{frame.spec().width, frame.spec().height};
            if (lastYuvSize && size != *lastYuvSize)
                throw Error::inputError("Select a common output size for the sequence.");
            writeYuvFrame(frame, frameNumber, options.dither);
            lastYuvSize = size;
        } else {
            writeExrFrame(frame, options.outFloatDir, frameNumber,
                          image ? frames[index].path : std::string());
        }
        if (options.progressFd >= 0 && !writeProgressLine(options.progressFd, index + 1, total))
            throw Error::outputError();
    }
}

} // namespace huecast
