/*
 * Widens bands of whole rows side by side, each finding its slice of both packed buffers from its
 * first row, so no two bands write the same float.
 */
#include "input/WidenedRows.h"

#include "core/RowBands.h"

#include <OpenImageIO/imagebufalgo.h>

#include <atomic>

namespace huecast {

bool widenRows(const std::byte* raw, OIIO::TypeDesc stored, float* pixels, size_t rowValues,
               int32_t rows) {
    // Bands only ever store false, so one failure decides the result in whatever order they
    // finish.
    std::atomic<bool> widened{true};
    forEachRowBand(rows, [&](int32_t firstRow, int32_t endRow) {
        const size_t first = static_cast<size_t>(firstRow) * rowValues;
        const size_t count = static_cast<size_t>(endRow - firstRow) * rowValues;
        if (!OIIO::convert_pixel_values(stored, raw + first * stored.size(), OIIO::TypeDesc::FLOAT,
                                        pixels + first, static_cast<int>(count)))
            widened = false;
    });
    return widened;
}

} // namespace huecast
