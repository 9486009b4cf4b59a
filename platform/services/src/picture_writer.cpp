#include "services/picture_writer.h"

#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace services {
namespace {

// Each queued picture holds a whole frame; a few are enough to keep the thread busy.
[[maybe_unused]] constexpr size_t kMostQueued = 4;

}  // namespace

PictureWriter::PictureWriter(engine::ImageCodec* codec, Write write)
    : codec_(codec), write_(std::move(write)) {}

PictureWriter::~PictureWriter() {
    finish();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void PictureWriter::save(engine::Image image, std::string path) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads in the page: the picture is encoded and written before the game steps on.
    const auto png = image.empty() || codec_ == nullptr ? std::nullopt : codec_->encodePng(image);
    if (!(png && write_(path, *png)))
        failed_.push_back(path);
    written_ = std::move(image);
#else
    std::unique_lock lock(mutex_);
    if (!worker_.joinable())
        worker_ = std::thread([this] { work(); });
    changed_.wait(lock, [this] { return queue_.size() < kMostQueued; });
    queue_.push_back({std::move(image), std::move(path)});
    changed_.notify_all();
#endif
}

std::vector<std::string> PictureWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
    return std::exchange(failed_, {});
}

engine::Image PictureWriter::takeWritten() {
    const std::lock_guard lock(mutex_);
    return std::exchange(written_, {});
}

void PictureWriter::work() {
#if defined(__linux__)
    // Behind the game: on few cores a capture shouldn't wait for the last one's encoding.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        changed_.notify_all();
        lock.unlock();
        const auto png =
            job.image.empty() || codec_ == nullptr ? std::nullopt : codec_->encodePng(job.image);
        const bool written = png && write_(job.path, *png);
        lock.lock();
        if (!written)
            failed_.push_back(job.path);
        written_ = std::move(job.image);
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace services
