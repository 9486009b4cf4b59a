#pragma once
// The settings store: a small text file of key=value lines in the writable folder.

#include <map>
#include <string>

#include "engine/services.h"

namespace services {

// "settings.txt" in `folder`; empty (nothing is read or written) when there is no folder.
std::string settingsFileIn(const std::string& folder);

class FileSettingsStore : public engine::SettingsStore {
  public:
    // Larger files are not read.
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Reads `path` if it is a regular file of at most kMaxBytes; a missing, empty, damaged,
    // too large or odd file (a folder, a pipe) reads as no settings at all.
    explicit FileSettingsStore(std::string path);
    // Unflushed changes are written on the way out.
    ~FileSettingsStore() override;

    std::optional<std::string> get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;
    // False when the file can't be written (one log line per store); the values stay in memory.
    bool flush() override;

    const std::string& path() const { return path_; }
    // True when the file existed but could not be understood (it was ignored).
    bool wasDamaged() const { return damaged_; }

    static std::string serialize(const std::map<std::string, std::string>& entries);
    // nullopt when the text is not a settings file.
    static std::optional<std::map<std::string, std::string>> deserialize(const std::string& text);

  private:
    std::string path_;
    std::map<std::string, std::string> entries_;
    bool dirty_ = false;
    bool damaged_ = false;
    bool writeFailureLogged_ = false;
};

}  // namespace services
