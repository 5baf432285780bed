// Row bands on OpenImageIO's shared pool, which its decoders already use: no threads of our own
// (built for ThreadSanitizer, a small pool of this file's own instead).
#include "core/RowBands.h"

#include <OpenImageIO/thread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#define HUECAST_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HUECAST_THREAD_CHECKED 1
#endif
#endif

#ifdef HUECAST_THREAD_CHECKED
#include <deque>
#include <thread>
#endif

namespace huecast {

namespace {

// Many small bands per thread: whoever is free takes the next, so a thread the system lends to
// another stage for a while leaves its share to the others, and the last band, run while the
// other threads have nothing left, is short.
constexpr unsigned bandsPerThread = 32;

// What the caller and its helpers share. A helper the pool starts only after every band is
// taken finds nothing to do, and never touches the caller's work, which may be gone by then.
struct BandQueue {
    std::vector<RowBand> bands;
    const std::function<void(int32_t, int32_t)>* work = nullptr;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    size_t done = 0;
    std::exception_ptr failure;

    // Runs bands until none is left to take.
    void drain() {
        for (size_t i = next++; i < bands.size(); i = next++) {
            std::exception_ptr thrown;
            try {
                (*work)(bands[i].firstRow, bands[i].endRow);
            } catch (...) {
                thrown = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            if (thrown && !failure)
                failure = thrown;
            if (++done == bands.size())
                allDone.notify_all();
        }
    }
};

#ifdef HUECAST_THREAD_CHECKED

// OpenImageIO's pool hands a task to its threads through a queue inside its library, which
// ThreadSanitizer does not see: every band a pool thread runs would look unordered with the caller
// that prepared its rows, and only suppressions that also hide races in the bands themselves would
// quiet that. Built for the checker, bands run on this pool instead: the three calls forEachRowBand
// makes of a pool, as many long-lived threads (at least two), and every hand-off in sight.
class CheckedPool {
public:
    explicit CheckedPool(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { run(); });
    }
    CheckedPool(const CheckedPool&) = delete;
    CheckedPool& operator=(const CheckedPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }
    bool is_worker() const { return onPoolThread; }
    void push(std::function<void(int)> task) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ready_.notify_one();
    }

private:
    static inline thread_local bool onPoolThread = false;

    void run() {
        onPoolThread = true;
        for (;;) {
            std::function<void(int)> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task(-1);
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void(int)>> tasks_;
    std::vector<std::thread> threads_;
};

// Lives as long as the process, as OpenImageIO's pool does: its threads wait for work until exit.
CheckedPool* bandPool() {
    static CheckedPool* const pool =
        new CheckedPool(std::max(2, OIIO::default_thread_pool()->size()));
    return pool;
}

#else

OIIO::thread_pool* bandPool() { return OIIO::default_thread_pool(); }

#endif

} // namespace

std::vector<RowBand> planRowBands(int32_t rows, unsigned maxBands) {
    int64_t count = rows < 32 ? 1 : rows / 16;
    count = std::min<int64_t>(count, maxBands);
    if (maxBands == 0)
        count = 1;
    std::vector<RowBand> bands;
    for (int64_t i = 0; i < count; ++i)
        bands.push_back(
            {static_cast<int32_t>(i * rows / count), static_cast<int32_t>((i + 1) * rows / count)});
    return bands;
}

namespace {

// A pool thread that calls in runs every band itself rather than wait on its own pool.
unsigned poolHelpers() {
    auto* const pool = bandPool();
    return static_cast<unsigned>(pool->is_worker() ? 0 : std::max(0, pool->size()));
}

void runBands(std::vector<RowBand> bands, const std::function<void(int32_t, int32_t)>& work) {
    auto* const pool = bandPool();
    const unsigned helpers = poolHelpers();
    const auto queue = std::make_shared<BandQueue>();
    queue->bands = std::move(bands);
    queue->work = &work;
    for (unsigned i = 0; i < std::min<size_t>(helpers, queue->bands.size() - 1); ++i)
        pool->push([queue](int) { queue->drain(); });
    // The caller works too, then sleeps until the last band is done rather than spinning.
    queue->drain();
    std::unique_lock<std::mutex> lock(queue->mutex);
    queue->allDone.wait(lock, [&] { return queue->done == queue->bands.size(); });
    if (queue->failure)
        std::rethrow_exception(queue->failure);
}

} // namespace

void forEachRowBand(int32_t rows, const std::function<void(int32_t, int32_t)>& work) {
    if (rows <= 0)
        return;
    runBands(planRowBands(rows, (poolHelpers() + 1) * bandsPerThread), work);
}

void forEachIndex(int32_t count, const std::function<void(int32_t)>& work) {
    std::vector<RowBand> bands;
    for (int32_t i = 0; i < count; ++i)
        bands.push_back({i, i + 1});
    if (!bands.empty())
        runBands(std::move(bands), [&](int32_t index, int32_t) { work(index); });
}

} // namespace huecast
