// Builds OpenColorIO processors and applies them in place on row bands of the shared pool.
#include "convert/ColorProcessor.h"

#include <filesystem>

namespace huecast {

// Builds CPU processors from a configuration and runs them over float frames. The display path is
// a group whose order matters: the optional look file comes first and the display and view
// transform second, so the look sees source pixels. applyInParallel then splits a frame into row
// bands that share one processor.
OCIO::ConstCPUProcessorRcPtr
buildColorProcessor(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                    const std::string& display, const std::string& view,
                    const std::string& lookFile, const std::string& cccid) {
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (!lookFile.empty()) {
        // The look acts on the source pixels, before the view.
        const OCIO::FileTransformRcPtr look = OCIO::FileTransform::Create();
        // The library searches for relative paths along the configuration's search path; an
        // absolute one ties the file to the working directory instead.
        look->setSrc(std::filesystem::absolute(lookFile).string().c_str());
        if (!cccid.empty())
            look->setCCCId(cccid.c_str());
        group->appendTransform(look);
    }
    const OCIO::DisplayViewTransformRcPtr displayView = OCIO::DisplayViewTransform::Create();
    displayView->setSrc(sourceSpace.c_str());
    displayView->setDisplay(display.c_str());
    displayView->setView(view.c_str());
    group->appendTransform(displayView);
    return config->getProcessor(group)->getDefaultCPUProcessor();
}

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to) {
    return config->getProcessor(from.c_str(), to.c_str())->getDefaultCPUProcessor();
}

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame) {
    const int32_t width = frame.spec().width;
    float* pixels = framePixels(frame);
    forEachRowBand(frame.spec().height, [&](int32_t firstRow, int32_t endRow) {
        // Pixels are three packed floats, so row 2 of a 1920-wide frame starts at float 2 * 1920 *
        // 3 = 11520. Casting first keeps the product from overflowing 32 bits.
        float* first = pixels + static_cast<ptrdiff_t>(firstRow) * width * 3;
        OCIO::PackedImageDesc rowsOfBand(first, width, endRow - firstRow, 3);
        cpu->apply(rowsOfBand); // a CPU processor may be shared read-only
    });
}

} // namespace huecast
