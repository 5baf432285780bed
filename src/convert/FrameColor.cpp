// Bands of whole rows, each one packed image for the processor.
#include "convert/FrameColor.h"

#include "core/RowBands.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame) {
    const int32_t width = frame.spec().width;
    float* pixels = framePixels(frame);
    forEachRowBand(frame.spec().height, [&](int32_t firstRow, int32_t endRow) {
        float* first = pixels + static_cast<ptrdiff_t>(firstRow) * width * 3;
        OCIO::PackedImageDesc rowsOfBand(first, width, endRow - firstRow, 3);
        cpu->apply(rowsOfBand); // a CPU processor may be shared read-only
    });
}

} // namespace huecast
