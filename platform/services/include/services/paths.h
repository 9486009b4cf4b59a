#pragma once
// Where the binary finds its assets and where it writes.

#include <sys/types.h>

#include <optional>
#include <string>

namespace services {

// The folder holding the running binary, or empty.
std::string executableDir();
// The given folder (--assets), else an "assets" folder next to the binary, else the installed one
// (<prefix>/share/quenbrook beside <prefix>/bin), else the build tree's.
std::string resolveAssetDir(const std::optional<std::string>& given, const std::string& binaryDir);
// The home folder the password database gives the user, or empty.
std::string passwordHome();
// $XDG_DATA_HOME/quenbrook, else $HOME/.local/share/quenbrook, else the same under the home
// folder from the password database (arguments may be null). Empty when there is no home: a
// fixed folder everyone can write to would be anybody's.
std::string defaultDataDir(const char* xdgDataHome, const char* home,
                           const std::string& homeFromPasswords);
// The first symbolic link on the way to `folder` owned by neither `self` nor root, or empty.
std::string foreignLinkOnTheWay(const std::string& folder, uid_t self);
// The given folder (--data), else the per-user data folder; nothing (said in one line on stderr)
// when there is no home or the way there goes through another user's link.
std::optional<std::string> resolveDataDir(const std::optional<std::string>& given);

}  // namespace services
