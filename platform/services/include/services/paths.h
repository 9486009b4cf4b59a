#pragma once
// Where the binary finds its assets and where it writes.

#include <optional>
#include <string>

namespace services {

// The folder holding the running binary, or empty.
std::string executableDir();
// The given folder (--assets), else an "assets" folder next to the binary, else the installed one
// (<prefix>/share/quenbrook beside <prefix>/bin), else the build tree's.
std::string resolveAssetDir(const std::optional<std::string>& given, const std::string& binaryDir);
// $XDG_DATA_HOME/quenbrook, else $HOME/.local/share/quenbrook (arguments may be null).
std::string defaultDataDir(const char* xdgDataHome, const char* home);
// The given folder (--data), else the per-user data folder.
std::string resolveDataDir(const std::optional<std::string>& given);

}  // namespace services
