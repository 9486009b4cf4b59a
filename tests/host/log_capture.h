#pragma once
// A log sink that keeps the lines, for checking what the host code reported.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services.h"

class LogCapture : public engine::LogSink {
  public:
    void write(const std::string& tag, const std::string& line) override {
        lines.push_back(tag + ": " + line);
    }
    long countContaining(const std::string& part) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
    std::vector<std::string> lines;
};
