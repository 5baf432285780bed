// One long-lived thread that runs jobs one after another: a stage of a pipeline.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace huecast {

class StageThread {
public:
    StageThread();
    // Finishes the jobs already given, then joins: whatever a job uses must outlive this object.
    ~StageThread();
    StageThread(const StageThread&) = delete;
    StageThread& operator=(const StageThread&) = delete;

    // Queues a job; its result, or the exception it threw, arrives through the future.
    template <class F> std::future<std::invoke_result_t<F>> submit(F&& job) {
        using Result = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(job));
        std::future<Result> result = task->get_future();
        push([task] { (*task)(); });
        return result;
    }

private:
    void push(std::function<void()> job);
    void run();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace huecast
