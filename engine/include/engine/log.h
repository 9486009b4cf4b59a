#pragma once

namespace engine {

// printf-style debug line under a tag (stderr on desktop, the system log on Android).
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine
