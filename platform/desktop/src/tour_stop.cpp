// The tour's script format, shared with the damaged-asset sweep that plays the same scripts.
#include "desktop/tour.h"

#include <algorithm>

#include "services/numbers.h"
#include "services/quoted.h"

namespace desktop {
namespace {

// The pieces are views into `text`, which has to outlive them. A final newline starts no further
// line: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    }
    return lines;
}

// The first word of `line` and the rest, both trimmed.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
    // A carriage return counts as space, so CRLF line ends leave no stray character at the end of
    // a label or title.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && isSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back()))
        line.remove_suffix(1);
    size_t end = 0;
    while (end < line.size() && !isSpace(line[end]))
        ++end;
    std::string_view rest = line.substr(end);
    while (!rest.empty() && isSpace(rest.front()))
        rest.remove_prefix(1);
    return {line.substr(0, end), rest};
}

// Reads one of the script's own lines into `stop`; `known` false when `word` names none.
std::optional<std::string> applyTourLine(std::string_view word, std::string_view rest,
                                         TourStop& stop, bool& known) {
    known = true;
    const auto [first, more] = firstWord(rest);
    if (word == "stop") {
        // A later stop line replaces the earlier one whole: without a title it empties the title,
        // and the check in parseTourStop then fails.
        stop.slug = std::string(first);
        stop.title = std::string(more);
    } else if (word == "goal") {
        stop.goalKind = std::string(first);
        stop.goalText = std::string(more);
    } else if (word == "shot") {
        const auto seconds = services::parseSeconds(first);
        if (!seconds)
            return "a shot needs SECONDS LABEL, got " + services::quoted(rest);
        stop.shots.push_back({*seconds, std::string(more)});
    } else {
        known = false;
    }
    return {};
}

std::string lineError(size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

// Works in two passes: applyTourLine takes the stop, goal and shot lines, then the rest goes as
// one text to services::parseInputScript. The first error ends the parse and comes back as the
// string.
std::variant<TourStop, std::string> parseTourStop(std::string_view text) {
    TourStop stop;
    std::string input;  // the script's own lines left blank, so line numbers stay
    const auto lines = splitLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const auto [word, rest] = firstWord(lines[n]);
        bool known = false;
        if (auto error = applyTourLine(word, rest, stop, known))
            return lineError(n + 1, *error);
        input += known ? std::string_view{} : lines[n];
        input += '\n';
    }
    // Checked only after the whole script is read, so these lines may stand in any order and
    // between input lines.
    if (stop.slug.empty() || stop.title.empty())
        return std::string("no \"stop SLUG TITLE\" line");
    if (stop.goalKind.empty() || stop.goalText.empty())
        return std::string("no \"goal KIND TEXT\" line");
    if (stop.shots.empty())
        return std::string("no \"shot SECONDS LABEL\" line");
    // Shots may be written in any order; a stable sort keeps two shots at the same time in the
    // order of their lines.
    std::stable_sort(stop.shots.begin(), stop.shots.end(),
                     [](const TourShot& a, const TourShot& b) { return a.time < b.time; });
    auto parsed = services::parseInputScript(input);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return *error;
    stop.input = std::move(std::get<services::InputScript>(parsed));
    return stop;
}

}  // namespace desktop
