// The fuzzers link the readers alone; log lines are formatted (to catch bad formats) and dropped.
#include <cstdarg>
#include <cstdio>

#include "engine/log.h"

namespace engine {

void log(const char* /*tag*/, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
}

}  // namespace engine
