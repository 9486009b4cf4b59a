#pragma once
// Where log and trace lines go on the desktop.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/services.h"

namespace services {

// "tag: line", one a line, flushed as written.
class StreamLogSink : public engine::LogSink {
  public:
    explicit StreamLogSink(std::FILE* out) : out_(out) {}
    void write(const std::string& tag, const std::string& line) override;

  private:
    std::FILE* out_;
};

// Drops every line: a player's terminal stays quiet.
class SilentLogSink : public engine::LogSink {
  public:
    void write(const std::string&, const std::string&) override {}
};

// "tag: line" on stderr (--verbose).
class StderrLogSink : public StreamLogSink {
  public:
    StderrLogSink() : StreamLogSink(stderr) {}
};

// "tag: line" into a file of its own (--log FILE), emptied first.
class FileLogSink : public StreamLogSink {
  public:
    // Null when the file can't be written.
    static std::unique_ptr<FileLogSink> open(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

  private:
    explicit FileLogSink(std::FILE* file) : StreamLogSink(file), file_(file) {}
    std::FILE* file_;
};

// "7.000 scene Main_Screen": game seconds with three decimals, the kind, then the text if any.
std::string formatTraceLine(double gameSeconds, const std::string& kind, const std::string& text);

// One formatted line per event, flushed at once so a piped reader sees it. A write error (a full
// disk, a reader gone) is said once on stderr and ends the tracing.
class StreamTraceSink : public engine::TraceSink {
  public:
    explicit StreamTraceSink(std::FILE* out) : out_(out) {}
    void event(double gameSeconds, const std::string& kind, const std::string& text) override;
    bool failed() const { return failed_; }

  private:
    std::FILE* out_;
    bool failed_ = false;
};

}  // namespace services
