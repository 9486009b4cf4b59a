/*
 * Writes log and trace lines to C streams, flushing after each line so that it leaves the stream's
 * buffer at once.
 */
#include "services/sinks.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace services {

void StreamLogSink::write(const std::string& tag, const std::string& line) {
    std::string text = line;
    // The format below adds the line's one newline, so "ready\n\n" and "ready" print alike.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::fprintf(out_, "%s: %s\n", tag.c_str(), text.c_str());
    std::fflush(out_);
}

// Mode "w" empties an existing file. A sink is made only around an open file, so the destructor
// can close it unconditionally.
std::unique_ptr<FileLogSink> FileLogSink::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return nullptr;
    return std::unique_ptr<FileLogSink>(new FileLogSink(file));
}

FileLogSink::~FileLogSink() {
    std::fclose(file_);
}

// Times have three decimals: 1.5, "seed" and "7" give "1.500 seed 7". Without text there is no
// trailing space.
std::string formatTraceLine(double gameSeconds, const std::string& kind, const std::string& text) {
    // Never print "-0.000".
    const double seconds = std::abs(gameSeconds) < 0.0005 ? 0.0 : gameSeconds;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    std::string line = std::string(time) + " " + kind;
    if (!text.empty())
        line += " " + text;
    return line;
}

void StreamTraceSink::event(double gameSeconds, const std::string& kind, const std::string& text) {
    // The first failure silences the sink for good, so a broken output is reported once, not per
    // event.
    if (failed_)
        return;
    const std::string line = formatTraceLine(gameSeconds, kind, text);
    std::fprintf(out_, "%s\n", line.c_str());
    if (std::fflush(out_) != 0 || std::ferror(out_) != 0) {
        failed_ = true;
        std::fprintf(stderr, "quenbrook: cannot write the trace: %s\n", std::strerror(errno));
    }
}

}  // namespace services
