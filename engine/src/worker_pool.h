#pragma once
// A few threads kept for batches of independent jobs (decoding a new screen's pictures): made
// once, so a batch costs no thread start-ups, and no more than the cores this process may use.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The cores the process may run on (its affinity mask where the system has one).
unsigned usableCores();

class WorkerPool {
  public:
    explicit WorkerPool(unsigned helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // job(0) ... job(count - 1), on the helpers and the calling thread; returns when all ran.
    // One batch at a time (asserted in debug builds): its owner serialises the callers.
    void run(size_t count, const std::function<void(size_t)>& job);
    size_t helpers() const { return threads_.size(); }

  private:
    void help();
    // Takes and runs jobs of the current batch until none is left.
    void drain(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t count_ = 0;
    size_t next_ = 0;
    size_t running_ = 0;
    uint64_t batch_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
