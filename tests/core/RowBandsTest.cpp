// Row bands: how rows are split, and running them on the shared pool.
#include "core/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace huecast {
namespace {

using Bands = std::vector<RowBand>;

TEST(PlanRowBands, SplitsRowsIntoAtMostTheGivenCount) {
    struct BandCase {
        int32_t rows;
        unsigned maxBands;
        Bands bands;
    };
    const BandCase cases[] = {
        {1, 8, {{0, 1}}},
        {31, 8, {{0, 31}}},
        {32, 2, {{0, 16}, {16, 32}}},
        {32, 1, {{0, 32}}},
        {47, 8, {{0, 23}, {23, 47}}},
        {100, 8, {{0, 16}, {16, 33}, {33, 50}, {50, 66}, {66, 83}, {83, 100}}},
        {100, 0, {{0, 100}}},
        {1080, 0, {{0, 1080}}},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(planRowBands(c.rows, c.maxBands), c.bands) << c.rows << " rows, " << c.maxBands;

    for (const auto [maxBands, size] : {std::pair{8u, 135}, std::pair{12u, 90}}) {
        Bands even;
        for (int32_t i = 0; i < static_cast<int32_t>(maxBands); ++i)
            even.push_back({i * size, (i + 1) * size});
        EXPECT_EQ(planRowBands(1080, maxBands), even) << maxBands << " bands";
    }
}

// Calls forEachRowBand and checks that every row was visited exactly once.
void expectEveryRowOnce(int32_t rows) {
    std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
    forEachRowBand(rows, [&](int32_t first, int32_t end) {
        ASSERT_LE(0, first);
        ASSERT_LT(first, end);
        ASSERT_LE(end, rows);
        for (int32_t row = first; row < end; ++row)
            ++visits[static_cast<size_t>(row)];
    });
    for (int32_t row = 0; row < rows; ++row)
        ASSERT_EQ(visits[static_cast<size_t>(row)], 1) << "row " << row << " of " << rows;
}

TEST(ForEachRowBand, VisitsEveryRowOnce) {
    for (const int32_t rows : {1, 31, 32, 100, 1080, 2161})
        expectEveryRowOnce(rows);
    forEachRowBand(0, [](int32_t, int32_t) { FAIL() << "no rows, no bands"; });
}

TEST(ForEachRowBand, CallersOnSeveralThreadsAndInsideThePool) {
    // Pipeline stages call in at the same time, and a pool thread may call in too (here from the
    // bands of an outer call, which the pool's threads share): each call must still cover its own
    // rows, and none may wait forever on a pool it occupies.
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([] {
            for (int repeat = 0; repeat < 20; ++repeat)
                expectEveryRowOnce(1080);
        });
    forEachRowBand(1080, [](int32_t, int32_t) { expectEveryRowOnce(100); });
    for (std::thread& caller : callers)
        caller.join();
}

TEST(ForEachRowBand, FailureComesBackAfterEveryBandIsDone) {
    const int32_t rows = 1080;
    std::atomic<int32_t> rowsDone{0};
    std::atomic<int32_t> rowsFailed{0};
    // Bands are taken in order, so the first band is always taken and never waits: every other
    // band waits for its failure, which therefore comes while all of them are still to finish.
    std::atomic<bool> failed{false};
    try {
        forEachRowBand(rows, [&](int32_t first, int32_t end) {
            if (first == 0) {
                rowsFailed = end;
                failed = true;
                failed.notify_all();
                throw std::runtime_error("first band");
            }
            failed.wait(false);
            rowsDone += end - first;
        });
        FAIL() << "the band's exception was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first band");
    }
    // Each band counts its rows as its last step: a band still running once the call has
    // returned, or one dropped after the failure, leaves rows uncounted.
    EXPECT_EQ(rowsDone, rows - rowsFailed) << "bands left behind";
}

} // namespace
} // namespace huecast
