#include "services/paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace services {

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string{} : exe.parent_path().string();
}

std::string resolveAssetDir(const std::optional<std::string>& given, const std::string& binaryDir) {
    if (given)
        return *given;
    std::error_code ec;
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

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    // XDG asks to ignore relative values.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return (fs::path(xdgDataHome) / "quenbrook").string();
    if (home != nullptr && home[0] != '\0')
        return (fs::path(home) / ".local" / "share" / "quenbrook").string();
    std::error_code ec;
    return (fs::temp_directory_path(ec) / "quenbrook").string();
}

std::string resolveDataDir(const std::optional<std::string>& given) {
    if (given)
        return *given;
    return defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace services
