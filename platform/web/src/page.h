#pragma once
// What the game asks of its page (page/page.js): the address's options, the first gesture,
// storing settings, links behind the grown-up gate, sharing a picture.

#include <optional>
#include <string>

namespace web {

// The value of ?NAME=VALUE ("" for a bare ?NAME), or nullopt when the address lacks it.
std::optional<std::string> pageOption(const char* name);
// Links in what SDL's web audio needs of the page's script.
void keepAudioShims();
// True once the player has tapped, clicked or pressed a key on the page.
bool hasGestured();
// Clears the page's loading line.
void firstFrameShown();
// Writes the data folder to the browser's storage (it outlives a reload).
void persistData();
// "rate" or "moreGames": the link of links.json, behind the grown-up gate.
void openLink(const char* which);
// The picture at `path` in the page's file system: shared, or downloaded.
void sharePicture(const std::string& path);
// One line on the browser's console, as information.
void consoleInfo(const std::string& line);

}  // namespace web
