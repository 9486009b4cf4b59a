/*
 * Reads an input script, one event a line: a time in seconds, an event word and its values.
 * loadInputScript reads the file and passes its text to parseInputScript, which cuts it into
 * lines, drops comments and has parseEvent check the words. The first error ends the parse and
 * comes back as text in place of the script, with the line number and then the path put in front.
 * Events in a returned script never go back in time.
 */
#include "services/input_script.h"

#include "services/numbers.h"
#include "services/quoted.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include "engine/decimal.h"

namespace services {
namespace {

// The words are views into the line, so they last only as long as the script's text. A carriage
// return counts as a space, which lets lines ending in "\r\n" parse: "0.5 tap 10 20\r" gives four
// words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Far outside the screen is fine; a number no float can hold is not.
constexpr float kMaxCoordinate = 1'000'000.0f;

// Read as a float, so the shortest text of a recorded float reads back as that float.
std::optional<float> parseCoordinate(std::string_view text) {
    float value = 0.0f;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = engine::decimalFromChars(text.data(), end, value);
    // The whole word must be used up, so "12px" is refused. The isfinite test is needed because a
    // NaN compares false with the limit and would pass it.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value) ||
        std::abs(value) > kMaxCoordinate)
        return {};
    return value;
}

std::optional<ScriptAction> actionNamed(std::string_view word) {
    if (word == "tap")
        return ScriptAction::TAP;
    if (word == "down")
        return ScriptAction::DOWN;
    if (word == "move")
        return ScriptAction::MOVE;
    if (word == "up")
        return ScriptAction::UP;
    if (word == "cancel")
        return ScriptAction::CANCEL;
    if (word == "key")
        return ScriptAction::KEY;
    if (word == "background")
        return ScriptAction::BACKGROUND;
    if (word == "foreground")
        return ScriptAction::FOREGROUND;
    if (word == "answer")
        return ScriptAction::ANSWER;
    return {};
}

// The number of values after the event word. parseEvent both checks a line against it and picks
// the branch that reads the values, so a new action needs its count here.
size_t argumentCount(ScriptAction action) {
    switch (action) {
        case ScriptAction::TAP:
        case ScriptAction::DOWN:
        case ScriptAction::MOVE:
        case ScriptAction::UP:
            return 2;
        case ScriptAction::KEY:
        case ScriptAction::ANSWER:
            return 1;
        case ScriptAction::CANCEL:
        case ScriptAction::BACKGROUND:
        case ScriptAction::FOREGROUND:
            return 0;
    }
    return 0;
}

// Parses the words of one non-empty line into `event`; returns an error or nothing.
std::optional<std::string> parseEvent(const std::vector<std::string_view>& words,
                                      ScriptEvent& event) {
    const auto time = parseSeconds(words[0]);
    if (!time)
        return services::quoted(words[0]) + " is not a time in seconds up to 10000000";
    // The event is filled in as the words are read, so after an error it may be half set; the
    // caller drops it.
    event.time = *time;
    if (words.size() < 2)
        return std::string("missing event after the time");
    const auto action = actionNamed(words[1]);
    if (!action)
        return "unknown event " + services::quoted(words[1]);
    event.action = *action;
    const size_t wanted = argumentCount(*action);
    // Less the time and the event word: "1.5 tap 10 20" has 4 words and so 2 values. The size
    // check above keeps the subtraction from wrapping.
    if (words.size() - 2 != wanted) {
        return services::quoted(words[1]) + " takes " + std::to_string(wanted) + " value(s), got " +
               std::to_string(words.size() - 2);
    }
    if (wanted == 2) {
        const auto x = parseCoordinate(words[2]);
        const auto y = parseCoordinate(words[3]);
        if (!x || !y)
            return "bad point " +
                   services::quoted(std::string(words[2]) + " " + std::string(words[3]));
        event.point = {*x, *y};
    } else if (*action == ScriptAction::ANSWER) {
        // An answer also takes one value, so it has to be handled before the branch for key codes.
        if (words[2] != "leave" && words[2] != "stay")
            return "an answer is leave or stay, got " + services::quoted(words[2]);
        event.leave = words[2] == "leave";
    } else if (wanted == 1) {
        const auto key = parseInteger<int>(words[2]);
        if (!key || *key < 0)
            return "bad key code " + services::quoted(words[2]);
        event.key = *key;
    }
    return {};
}

}  // namespace

std::variant<InputScript, std::string> parseInputScript(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline. Without this case npos + 1 would wrap to 0 and the
        // same text would be read for ever.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Blank and comment lines count too, so the number in an error matches the file.
        ++lineNumber;
        // A comment may follow an event on the same line; what stands before the '#' is still
        // read.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto words = splitWords(line);
        if (words.empty())
            continue;
        ScriptEvent event;
        event.line = lineNumber;
        if (auto error = parseEvent(words, event))
            return "line " + std::to_string(lineNumber) + ": " + *error;
        // Equal times are allowed and keep the order of the file, so a down and an up can share
        // one time.
        if (!script.events.empty() && event.time < script.events.back().time)
            return "line " + std::to_string(lineNumber) + ": time goes back";
        script.events.push_back(event);
    }
    return script;
}

std::variant<InputScript, std::string> loadInputScript(const std::string& path) {
    // Checked before opening: opening a pipe would wait for a writer.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return printable(path) + ": cannot read the input file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return printable(path) + ": cannot read the input file";
    std::ostringstream content;
    content << in.rdbuf();
    // Only a real read error counts. An empty file is no error and gives a script without events.
    if (in.bad())
        return printable(path) + ": cannot read the input file";
    // The text is a temporary that ends with this statement; the events hold numbers and the error
    // its own string, so no view outlives it.
    auto parsed = parseInputScript(content.str());
    if (auto* error = std::get_if<std::string>(&parsed))
        return printable(path) + ": " + *error;
    return parsed;
}

}  // namespace services
