#pragma once
// Assets from a folder on disk and one writable folder.

#include <functional>
#include <mutex>
#include <string>

#include "engine/services.h"

namespace services {

// Whether a file may be written at `path`: nothing is there yet, or a regular file (a symlink,
// a device or a pipe is not one).
bool isRegularOrNew(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`. A reader sees
// the old file or the new one, never half of one. Only over a regular file or at a new name.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

class DesktopFileSystem : public engine::FileSystem {
  public:
    // Creates the writable folder if it is missing; a relative one is taken from the working
    // folder at construction.
    DesktopFileSystem(std::string assetDir, std::string writableDir);

    std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const override;
    bool assetExists(const std::string& name) const override;
    std::string assetPath(const std::string& name) const override;
    // Always absolute (or empty).
    std::string writablePath() const override { return writableDir_; }
    // A relative path lands in the writable folder.
    bool writeFileAtomically(const std::string& path,
                             const std::vector<uint8_t>& bytes) const override;
    void removeRegularFile(const std::string& path) const override;

    const std::string& assetDir() const { return assetDir_; }

    // Each asset name asked for from now on (read, looked up or its path taken) is handed to
    // `noted`, from whichever thread asks; empty stops. For finding which files a run opens.
    void noteAssetNames(std::function<void(const std::string&)> noted);

  private:
    std::string resolveAsset(const std::string& name) const;
    std::string assetDir_;
    std::string writableDir_;
    mutable std::mutex notedLock_;
    std::function<void(const std::string&)> noted_;
};

}  // namespace services
