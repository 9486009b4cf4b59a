#pragma once

namespace engine {

class LogSink;

// printf-style debug line under a tag: to the running director's log sink, else to the default
// sink, else to stderr.
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where lines go while no director (or one without a sink) runs; null: stderr. Set it before
// starting threads that log.
void setDefaultLogSink(LogSink* sink);

}  // namespace engine
