#include "worker_pool.h"

#include <algorithm>
#include <cassert>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

unsigned usableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without shared memory has one thread: every job runs on the caller.
    return 1;
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(unsigned helpers) {
    for (unsigned i = 0; i < helpers; ++i)
        threads_.emplace_back([this] { help(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void WorkerPool::run(size_t count, const std::function<void(size_t)>& job) {
    std::unique_lock lock(mutex_);
    // One caller at a time: a second batch would take the place of the one running.
    assert(job_ == nullptr && "the worker pool runs one batch at a time");
    job_ = &job;
    count_ = count;
    next_ = 0;
    ++batch_;
    changed_.notify_all();
    drain(lock);
    // Jobs taken by helpers may still be running.
    changed_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void WorkerPool::drain(std::unique_lock<std::mutex>& lock) {
    while (job_ != nullptr && next_ < count_) {
        const size_t index = next_++;
        const auto* const job = job_;
        ++running_;
        lock.unlock();
        (*job)(index);
        lock.lock();
        --running_;
    }
    changed_.notify_all();
}

void WorkerPool::help() {
    std::unique_lock lock(mutex_);
    uint64_t seen = 0;
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (batch_ != seen && job_ != nullptr); });
        if (stopping_)
            return;
        seen = batch_;
        drain(lock);
    }
}

}  // namespace engine
