// Row bands on OpenImageIO's shared pool, which its decoders already use: no threads of our own.
#include "core/RowBands.h"

#include <OpenImageIO/parallel.h>

#include <algorithm>
#include <exception>
#include <mutex>

namespace huecast {

std::vector<RowBand> planRowBands(int32_t rows, unsigned hardwareThreads) {
    int64_t count = rows < 32 ? 1 : rows / 16;
    count = std::min<int64_t>(count, hardwareThreads);
    if (hardwareThreads == 0)
        count = 1;
    std::vector<RowBand> bands;
    for (int64_t i = 0; i < count; ++i)
        bands.push_back(
            {static_cast<int32_t>(i * rows / count), static_cast<int32_t>((i + 1) * rows / count)});
    return bands;
}

void forEachRowBand(int32_t rows, const std::function<void(int32_t, int32_t)>& work) {
    if (rows <= 0)
        return;
    // Twice as many bands as pool threads evens out bands that finish early.
    const auto threads = static_cast<unsigned>(std::max(1, OIIO::default_thread_pool()->size()));
    const std::vector<RowBand> bands = planRowBands(rows, 2 * threads);
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto run = [&](const RowBand& band) {
        try {
            work(band.firstRow, band.endRow);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    if (bands.size() == 1) {
        run(bands.front());
    } else {
        OIIO::parallel_for_chunked(0, static_cast<int64_t>(bands.size()), 1,
                                   [&](int64_t first, int64_t end) {
                                       for (int64_t i = first; i < end; ++i)
                                           run(bands[static_cast<size_t>(i)]);
                                   });
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace huecast
