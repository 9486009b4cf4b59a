#pragma once
// Screenshots encoded and written on a thread of their own, in the order they were taken: a
// capture costs the game one drawn frame, not the encoding.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/image.h"

namespace services {

class PictureWriter {
  public:
    // Writes a file whole (false when it can't); called on the writer's thread.
    using Write = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)>;

    // Without a codec every picture fails.
    PictureWriter(engine::ImageCodec* codec, Write write);
    // Finishes what is queued.
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Queued; an empty image fails. Waits while several are still queued.
    void save(engine::Image image, std::string path);
    // Waits until everything queued is written; the paths that could not be, in order.
    std::vector<std::string> finish();
    // A picture already written, for its buffer to take the next capture (empty if none).
    engine::Image takeWritten();

  private:
    struct Job {
        engine::Image image;
        std::string path;
    };
    void work();

    engine::ImageCodec* codec_;
    Write write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<std::string> failed_;
    engine::Image written_;
    std::thread worker_;
};

}  // namespace services
