// Linear-light resize and the display transform, on row bands of the shared pool.
#include "convert/DisplayPipeline.h"

#include "color/ColorProcessor.h"
#include "convert/FrameColor.h"
#include "core/Error.h"
#include "core/RowBands.h"

#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace huecast {

namespace {

constexpr const char* sceneLinear = "scene_linear";

bool hasNonFiniteSamples(const FloatFrame& frame) {
    const float* pixels = framePixels(frame);
    const size_t rowFloats = 3 * static_cast<size_t>(frame.spec().width);
    std::atomic<bool> found{false};
    forEachRowBand(frame.spec().height, [&](int32_t firstRow, int32_t endRow) {
        const float* first = pixels + static_cast<size_t>(firstRow) * rowFloats;
        const float* end = pixels + static_cast<size_t>(endRow) * rowFloats;
        if (!std::all_of(first, end, [](float value) { return std::isfinite(value); }))
            found = true;
    });
    return found;
}

// A resize spreads a NaN or an infinity over every output pixel its filter reaches; the library's
// own repair first puts in each its finite 3x3 neighbours' mean, so it stays one pixel's worth.
// On one thread: in place, bands would see each other's repairs in a varying order. Frames
// without such samples are left as they are.
void repairNonFiniteSamples(FloatFrame& frame) {
    if (hasNonFiniteSamples(frame) &&
        !OIIO::ImageBufAlgo::fixNonFinite(frame, frame, OIIO::ImageBufAlgo::NONFINITE_BOX3, nullptr,
                                          {}, 1)) {
        (void)frame.geterror();
        throw Error(failures::cannotResize);
    }
}

// Resampling mixes neighbouring pixels, which is only right on light-linear values.
void resizeInLinearLight(FloatFrame& frame, const FrameSize& size, const std::string& sourceSpace,
                         const OCIO::ConstConfigRcPtr& config, const ContextVars& context) {
    const bool linear =
        config->isColorSpaceLinear(sourceSpace.c_str(), OCIO::REFERENCE_SPACE_SCENE);
    if (!linear)
        applyInParallel(buildSpaceConversion(config, sourceSpace, sceneLinear, context), frame);
    repairNonFiniteSamples(frame);
    FloatFrame target = makeFloatFrame(size.width, size.height);
    if (!framePixels(target) || !OIIO::ImageBufAlgo::resize(target, frame)) {
        (void)target.geterror();
        throw Error(failures::cannotResize);
    }
    if (!linear)
        applyInParallel(buildSpaceConversion(config, sceneLinear, sourceSpace, context), target);
    frame = std::move(target);
}

} // namespace

DisplayPipeline::DisplayPipeline(FrameViews& views, std::optional<FrameSize> outputSize)
    : views_(views), outputSize_(outputSize) {}

FrameSize DisplayPipeline::outputSize(const FrameSize& frame) const {
    return outputSize_.value_or(frame);
}

uint64_t DisplayPipeline::applyBytes(const FrameSize& frame) const {
    const FrameSize output = outputSize(frame);
    return floatFrameBytes(frame) + (output != frame ? floatFrameBytes(output) : 0);
}

void DisplayPipeline::resizePlane(OIIO::ImageBuf& plane) const {
    if (!outputSize_ || !plane.initialized() ||
        FrameSize{plane.spec().width, plane.spec().height} == *outputSize_)
        return;
    OIIO::ImageBuf target(
        OIIO::ImageSpec(outputSize_->width, outputSize_->height, 1, OIIO::TypeDesc::FLOAT),
        OIIO::InitializePixels::No);
    if (!target.localpixels() || !OIIO::ImageBufAlgo::resize(target, plane)) {
        (void)target.geterror();
        throw Error(failures::cannotResize);
    }
    plane = std::move(target);
}

void DisplayPipeline::apply(FloatFrame& frame, const FrameView& view) const {
    const FrameSize frameSize{frame.spec().width, frame.spec().height};
    if (outputSize_ && frameSize != *outputSize_)
        resizeInLinearLight(frame, *outputSize_, view.source, views_.config(), views_.context());
    applyInParallel(*view.cpu, frame);
}

} // namespace huecast
