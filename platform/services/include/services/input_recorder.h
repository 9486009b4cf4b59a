#pragma once
// --record: what enters the game (touches, keys, the app going to the background and back)
// written as an input script while it happens, so a headless replay with the same seed gives the
// same --trace.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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
    // Null when the file can't be written. The seed goes on a comment line at the top.
    static std::unique_ptr<InputRecorder> open(const std::string& path, uint64_t seed);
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

  private:
    explicit InputRecorder(std::FILE* file) : file_(file) {}
    void write(uint64_t tick, ScriptAction action, engine::Vec2 point = {}, int key = 0);
    void writeLine(const std::string& line);

    std::FILE* file_;
};

}  // namespace services
