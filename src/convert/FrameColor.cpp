// Bands of whole rows, each one packed image for the processor.
#include "convert/FrameColor.h"

#include "core/RowBands.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// Calls apply(first, pixels) for the pixels of each band of rows.
template <class Apply> void forEachBandOfPixels(FloatFrame& frame, const Apply& apply) {
    const int32_t width = frame.spec().width;
    float* pixels = framePixels(frame);
    forEachRowBand(frame.spec().height, [&](int32_t firstRow, int32_t endRow) {
        apply(pixels + static_cast<ptrdiff_t>(firstRow) * width * 3, width, endRow - firstRow);
    });
}

} // namespace

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame) {
    forEachBandOfPixels(frame, [&](float* first, int32_t width, int32_t rows) {
        OCIO::PackedImageDesc rowsOfBand(first, width, rows, 3);
        cpu->apply(rowsOfBand); // a CPU processor may be shared read-only
    });
}

void applyInParallel(const ViewProcessor& view, FloatFrame& frame) {
    forEachBandOfPixels(frame, [&](float* first, int32_t width, int32_t rows) {
        view.apply(first, static_cast<size_t>(width) * static_cast<size_t>(rows));
    });
}

} // namespace huecast
