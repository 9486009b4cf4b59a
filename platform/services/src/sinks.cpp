#include "services/sinks.h"

#include <cmath>

namespace services {

void StderrLogSink::write(const std::string& tag, const std::string& line) {
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
}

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
    const std::string line = formatTraceLine(gameSeconds, kind, text);
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

}  // namespace services
