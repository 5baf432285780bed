// The queue of a pipeline stage: a mutex, a condition and the jobs not yet run.
#include "convert/StageThread.h"

namespace huecast {

StageThread::StageThread() : thread_([this] { run(); }) {}

StageThread::~StageThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

void StageThread::push(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void StageThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(); // a packaged task: its exception goes to its future
    }
}

} // namespace huecast
