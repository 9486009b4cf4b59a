#pragma once
// Timed input played by --input: one event a line, "#" starts a comment.
//   9.5 tap 275 181        down and up at the same point, one step apart
//   20.1 move 300 603      points are design units
//   20.3 cancel            the press ends without a lift (the app went away under it)
//   25.0 key 6             back
//   30.0 background / 31.0 foreground
//   32.0 answer leave      the answer to the next "leave the game?" question (or "stay")

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace services {

enum class ScriptAction { TAP, DOWN, MOVE, UP, CANCEL, KEY, BACKGROUND, FOREGROUND, ANSWER };

struct ScriptEvent {
    double time = 0.0;  // seconds since launch
    ScriptAction action = ScriptAction::TAP;
    engine::Vec2 point;  // design units (touches)
    int key = 0;         // key code (key)
    bool leave = false;  // the answer (answer)
    int line = 0;        // where it was written, for messages
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in time order
};

// On error returns one line: "line N: what is wrong".
std::variant<InputScript, std::string> parseInputScript(std::string_view text);
// As above, reading the file; errors name the file.
std::variant<InputScript, std::string> loadInputScript(const std::string& path);

}  // namespace services
