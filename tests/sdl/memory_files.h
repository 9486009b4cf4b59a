#pragma once
// Assets held in memory, for backends that read through engine::FileSystem.

#include <fstream>
#include <iterator>
#include <map>

#include "engine/services.h"

namespace sdltest {

class MemoryFiles : public engine::FileSystem {
  public:
    // Every build has a trim table; an empty one trims nothing.
    MemoryFiles() { put("picture_trims.txt", {}); }
    void put(const std::string& name, std::vector<uint8_t> bytes) {
        files_[name] = std::move(bytes);
    }
    // Serves a file from disk under `name`; false when it can't be read.
    bool putFromDisk(const std::string& name, const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        put(name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        return true;
    }

    std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const override {
        const auto found = files_.find(name);
        if (found == files_.end())
            return std::nullopt;
        return found->second;
    }
    bool assetExists(const std::string& name) const override { return files_.contains(name); }
    std::string assetPath(const std::string&) const override { return {}; }
    std::string writablePath() const override { return {}; }
    bool writeFileAtomically(const std::string&, const std::vector<uint8_t>&) const override {
        return false;
    }

  private:
    std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace sdltest
