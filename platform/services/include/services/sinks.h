#pragma once
// Where log and trace lines go on the desktop.

#include <cstdio>
#include <string>

#include "engine/services.h"

namespace services {

// "tag: line" on stderr.
class StderrLogSink : public engine::LogSink {
  public:
    void write(const std::string& tag, const std::string& line) override;
};

// "7.000 scene Main_Screen": game seconds with three decimals, the kind, then the text if any.
std::string formatTraceLine(double gameSeconds, const std::string& kind, const std::string& text);

// One formatted line per event, flushed at once so a piped reader sees it.
class StreamTraceSink : public engine::TraceSink {
  public:
    explicit StreamTraceSink(std::FILE* out) : out_(out) {}
    void event(double gameSeconds, const std::string& kind, const std::string& text) override;

  private:
    std::FILE* out_;
};

}  // namespace services
