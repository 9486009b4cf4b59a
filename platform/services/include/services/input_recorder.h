#pragma once
// --record: what enters the game (touches, keys, the app going to the background and back)
// written as an input script while it happens, so a headless replay with the same seed gives the
// same --trace.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "engine/events.h"
#include "services/input_script.h"

namespace services {

// A script time that --input reads back as the same tick (milliseconds, rounded down).
std::string scriptTime(uint64_t tick);
// One script line, without the newline, as parseInputScript reads it back.
std::string scriptLine(const ScriptEvent& event);
// The line without its time: "down 12 300", "key 6", "background".
std::string eventWords(const ScriptEvent& event);

class InputRecorder {
  public:
    // The recorder, or why the file can't be written: only a regular file or a new name is
    // taken (never a link, a device or a pipe). The seed goes on a comment line at the top.
    static std::variant<std::unique_ptr<InputRecorder>, std::string> open(const std::string& path,
                                                                          uint64_t seed);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // `tick` is the platform's tick count when the event was queued (it reaches the game in the
    // next step). Presses of keys are left out: the game acts on releases.
    void touch(uint64_t tick, engine::InputKind kind, engine::Vec2 designPoint);
    void key(uint64_t tick, engine::InputKind kind, int code);
    void background(uint64_t tick);
    void foreground(uint64_t tick);
    // The answer to the title screen's "leave the game?" question.
    void answer(uint64_t tick, bool leave);
    // The run's length, as a comment for --run-for.
    void finish(uint64_t tick);
    // A line could not be written (said once on stderr); nothing more is written.
    bool failed() const { return failed_; }

  private:
    InputRecorder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void write(uint64_t tick, ScriptAction action, engine::Vec2 point = {}, int key = 0);
    void writeLine(const std::string& line);

    int fd_;
    std::string path_;
    uint64_t length_ = 0;  // bytes of whole lines written
    bool failed_ = false;
};

}  // namespace services
