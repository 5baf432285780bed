// Work on the rows of a frame, in bands, or on a list of items, on the process's one thread pool
// (OpenImageIO's).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace huecast {

struct RowBand {
    int32_t firstRow = 0;
    int32_t endRow = 0;
    bool operator==(const RowBand&) const = default;
};

// About 16 rows a band, at most maxBands bands, at least one band.
std::vector<RowBand> planRowBands(int32_t rows, unsigned maxBands);

// Calls work(firstRow, endRow) for bands covering [0, rows) in parallel and returns when all are
// done. The first exception a band throws is rethrown here; none escapes into the pool.
void forEachRowBand(int32_t rows, const std::function<void(int32_t, int32_t)>& work);

// Calls work(i) for every i in [0, count), each index taken by the next free thread of the same
// pool: for a few long items, such as building processors. Exceptions as in forEachRowBand.
void forEachIndex(int32_t count, const std::function<void(int32_t)>& work);

} // namespace huecast
