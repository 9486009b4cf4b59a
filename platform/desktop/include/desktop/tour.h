#pragma once
// --tour DIR: the whole game played headless from built-in touch scripts (the title, the level
// list, each level to its popup, the run to its 30th coin), a few captures of each into DIR with
// DIR/index.html (scene and game time under each) and DIR/contact-sheet.png.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/input_script.h"

namespace desktop {

struct TourShot {
    double time = 0.0;  // seconds since launch
    std::string label;
};

// One built-in script: where it goes, what marks it as done, when to capture, the input.
struct TourStop {
    std::string slug;   // file names: 03-level1-2.png
    std::string title;  // the heading in index.html
    std::string goalKind;
    std::string goalText;  // a trace line "KIND TEXT" that must come, e.g. overlay StarPopup
    std::vector<TourShot> shots;
    services::InputScript input;
};

// The script's own lines ("stop SLUG TITLE", "goal KIND TEXT", "shot SECONDS LABEL") and an input
// script in between; on error one line naming the line.
std::variant<TourStop, std::string> parseTourStop(std::string_view text);

// The file names a tour writes into its folder, given its stops.
std::vector<std::string> tourOutputNames(const std::vector<TourStop>& stops);

// Why `dir` can't take a tour (not a folder, can't be made or written, holds files not of a
// tour), or nothing.
std::optional<std::string> unusableTourFolder(const std::string& dir,
                                              const std::vector<std::string>& ownNames);

// Plays the tour into `dir`: 0, 1 when a stop did not reach its goal or a file could not be
// written, 2 when `dir` can't take it (one line on stderr).
int runTour(const std::string& dir, const std::string& assetDir);

}  // namespace desktop
