// Row bands on OpenImageIO's shared pool, which its decoders already use: no threads of our own.
#include "core/RowBands.h"

#include <OpenImageIO/thread.h>

#include <algorithm>
#include <exception>
#include <future>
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
    OIIO::thread_pool* pool = OIIO::default_thread_pool();
    const auto threads = static_cast<unsigned>(std::max(1, pool->size()));
    const std::vector<RowBand> bands = planRowBands(rows, threads);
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
    // The caller takes the first band and then sleeps on the others' futures instead of
    // spinning; a pool thread that calls in runs every band itself rather than wait on its pool.
    std::vector<std::future<void>> others;
    if (!pool->is_worker())
        for (size_t i = 1; i < bands.size(); ++i)
            others.push_back(pool->push([&run, &bands, i](int) { run(bands[i]); }));
    run(bands.front());
    if (others.empty())
        for (size_t i = 1; i < bands.size(); ++i)
            run(bands[i]);
    for (std::future<void>& other : others)
        other.wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace huecast
