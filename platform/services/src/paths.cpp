/*
 * Finds the folder assets are read from and the folder data is kept in. Both take a folder given
 * by the caller first and otherwise try a fixed order of places. For data, resolveDataDir gets the
 * default from defaultDataDir, then has foreignLinkOnTheWay walk the path and turns it down if a
 * link is reported. Without a usable folder it says so on stderr and returns nothing.
 */
#include "services/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "services/quoted.h"

namespace fs = std::filesystem;

namespace services {

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string{} : exe.parent_path().string();
}

std::string resolveAssetDir(const std::optional<std::string>& given, const std::string& binaryDir) {
    // Taken as it is, even if no such folder exists; only the guesses below are checked.
    if (given)
        return *given;
    std::error_code ec;
    // With an empty folder the path below would be just "assets", looked up in the working folder.
    if (binaryDir.empty())
        return QB_BUILD_ASSET_DIR;
    const fs::path beside = fs::path(binaryDir) / "assets";
    if (fs::is_directory(beside, ec))
        return beside.string();
    const fs::path installed =
        (fs::path(binaryDir) / QB_INSTALLED_ASSETS_FROM_BIN).lexically_normal();
    if (fs::is_directory(installed, ec))
        return installed.string();
    return QB_BUILD_ASSET_DIR;
}

std::string passwordHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; a fixed one is used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    // Points into buffer, so it is copied into the returned string before the buffer goes.
    return found->pw_dir;
}

std::string defaultDataDir(const char* xdgDataHome, const char* home,
                           const std::string& homeFromPasswords) {
    // XDG asks to ignore relative values.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return (fs::path(xdgDataHome) / "quenbrook").string();
    // Reached also when the first value is relative: "data" with home "/home/a" gives
    // "/home/a/.local/share/quenbrook".
    if (home != nullptr && home[0] != '\0')
        return (fs::path(home) / ".local" / "share" / "quenbrook").string();
    if (!homeFromPasswords.empty())
        return (fs::path(homeFromPasswords) / ".local" / "share" / "quenbrook").string();
    return {};
}

// Returns the first link on the way that belongs neither to `self` nor to root, or an empty string
// if there is none.
std::string foreignLinkOnTheWay(const std::string& folder, uid_t self) {
    // Each existing part in turn, a link's target put in its place, as the kernel walks it.
    std::vector<std::string> left;
    // Used as a stack with the next part at the back: "/srv/a/b" is stored as b, a, srv, "/".
    for (const auto& part : fs::absolute(folder).lexically_normal())
        left.insert(left.begin(), part.string());
    fs::path walked = "/";
    for (int links = 0; !left.empty();) {
        const std::string part = left.back();
        left.pop_back();
        if (part == "/" || part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Links met so far are already replaced in walked, so its parent is the real one.
            walked = walked.parent_path();
            continue;
        }
        const fs::path next = walked / part;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0)
            return {};  // the rest is still to be made
        if (!S_ISLNK(info.st_mode)) {
            walked = next;
            continue;
        }
        if (info.st_uid != self && info.st_uid != 0)
            return next.string();
        std::error_code ec;
        const fs::path target = fs::read_symlink(next, ec);
        // Links that point at each other would never end, so the 41st is reported as well, as is
        // one that can't be read.
        if (ec || ++links > 40)
            return next.string();
        // A relative target goes on from the folder that holds the link: with /srv/a/data pointing
        // to "../b", walked is /srv/a, then /srv, then /srv/b.
        if (target.is_absolute())
            walked = "/";
        std::vector<std::string> parts;
        for (const auto& p : target.lexically_normal())
            parts.push_back(p.string());
        // Added in reverse, so the target's first part is walked next and the rest of the old path
        // after it.
        left.insert(left.end(), parts.rbegin(), parts.rend());
    }
    return {};
}

std::optional<std::string> resolveDataDir(const std::optional<std::string>& given) {
    const std::string folder =
        given ? *given
              : defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), passwordHome());
    // An empty folder given by the caller ends here too.
    if (folder.empty()) {
        std::fprintf(stderr, "quenbrook: no home folder: settings are not kept\n");
        return std::nullopt;
    }
    const std::string link = foreignLinkOnTheWay(folder, ::geteuid());
    if (!link.empty()) {
        std::fprintf(stderr,
                     "quenbrook: the data folder %s goes through %s, a link of another user: "
                     "settings are not kept\n",
                     printable(folder).c_str(), printable(link).c_str());
        return std::nullopt;
    }
    return folder;
}

}  // namespace services
