#include "services/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace services {
namespace {

std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Asset names are relative and stay inside the asset folder.
bool isSafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    for (const auto& part : fs::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

// A relative folder is taken from the working folder once, here: kept relative, every path
// built on it would be put in front of itself again by writeFileAtomically.
std::string absoluteFolder(const std::string& folder) {
    if (folder.empty())
        return folder;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    return withoutTrailingSeparator(ec ? folder : absolute.lexically_normal().string());
}

// A new file of its own beside `path`: files are written from more than one thread, and a
// temporary two writes shared would be truncated under one and renamed away under the other.
// Opened like fopen would (the umask decides its mode). Returns the descriptor, or -1.
int createTemporaryBeside(const std::string& path, std::string& temporary) {
    static std::atomic<uint64_t> writes{0};
    // A crashed run of the same process id may have left one behind: take the next name.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

bool isRegularOrNew(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty())
        return false;
    // A rename would put a regular file in place of a device, a pipe or a link.
    if (!isRegularOrNew(path))
        return false;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    std::string temporary;
    const int fd = createTemporaryBeside(path, temporary);
    if (fd < 0)
        return false;
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || !isRegularOrNew(path) ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void DesktopFileSystem::removeRegularFile(const std::string& path) const {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(path.c_str());
}

DesktopFileSystem::DesktopFileSystem(std::string assetDir, std::string writableDir)
    : assetDir_(withoutTrailingSeparator(std::move(assetDir))),
      writableDir_(absoluteFolder(writableDir)) {
    std::error_code ec;
    if (!writableDir_.empty())
        fs::create_directories(writableDir_, ec);
}

void DesktopFileSystem::noteAssetNames(std::function<void(const std::string&)> noted) {
    const std::lock_guard<std::mutex> hold(notedLock_);
    noted_ = std::move(noted);
}

std::string DesktopFileSystem::resolveAsset(const std::string& name) const {
    {
        const std::lock_guard<std::mutex> hold(notedLock_);
        if (noted_)
            noted_(name);
    }
    if (!isSafeAssetName(name))
        return {};
    std::string path = assetDir_ + "/" + name;
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path : std::string{};
}

std::optional<std::vector<uint8_t>> DesktopFileSystem::readAsset(const std::string& name) const {
    const std::string path = resolveAsset(name);
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return bytes;
}

bool DesktopFileSystem::assetExists(const std::string& name) const {
    return !resolveAsset(name).empty();
}

std::string DesktopFileSystem::assetPath(const std::string& name) const {
    return resolveAsset(name);
}

bool DesktopFileSystem::writeFileAtomically(const std::string& path,
                                            const std::vector<uint8_t>& bytes) const {
    const bool relative = !path.empty() && path.front() != '/';
    if (relative && writableDir_.empty())
        return false;
    return services::writeFileAtomically(relative ? writableDir_ + "/" + path : path, bytes);
}

}  // namespace services
