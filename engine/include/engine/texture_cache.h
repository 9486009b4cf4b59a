#pragma once
// Pictures by asset name. A picture that can't be read is cached as missing (one log line).
// The build's trim table says which part of each picture has any alpha and which pictures are
// wholly opaque; decoded pixels keep only that part.
// The cache belongs to the thread that made it (the game's): get, adopt and purgeUnused are
// called there only (asserted in debug builds). Decoding may also be asked for by a frame drawn
// on another thread (a capture in the background); it runs one caller at a time.

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/renderer.h"

namespace engine {

class FileSystem;
class ImageCodec;
class WorkerPool;

class TextureCache {
  public:
    static constexpr const char* kTrimTable = "picture_trims.txt";

    TextureCache(FileSystem* files, ImageCodec* codec);
    ~TextureCache();
    // Null when the file is missing or corrupt.
    std::shared_ptr<Texture> get(const std::string& name);
    // A texture made from pixels in memory (labels, render textures, embedded particle images).
    std::shared_ptr<Texture> adopt(const std::string& name, Image image);
    // Decodes the pixels of a texture loaded by size only; false when undecodable (one log line
    // per picture).
    bool ensurePixels(Texture& texture);
    // The same for every texture in the list still loaded by size only, several at a time.
    void ensurePixels(std::span<Texture* const> textures);
    // Drops every texture no node holds any more (called after a scene change).
    void purgeUnused();
    size_t size() const { return textures_.size(); }

  private:
    struct Trim {
        Size size;
        Rect stored;
        bool opaque = false;
    };
    void assertOnOwningThread() const;
    void loadTrimTable();
    // With decoding_ held.
    bool decode(Texture& texture);
    // Keeps decoded pixels (only the stored part of a trimmed picture); false when undecodable.
    bool keepDecoded(Texture& texture, std::optional<Image> image);

    FileSystem* files_;
    ImageCodec* codec_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, bool> missing_;
    std::unordered_set<std::string> undecodable_;
    std::unordered_map<std::string, Trim> trims_;
    bool trimsLoaded_ = false;
    const std::thread::id owner_ = std::this_thread::get_id();
    // Held by whoever decodes: it guards undecodable_, pool_ and the pixels being filled in.
    std::mutex decoding_;
    // Decodes a batch of pictures; made at the first batch.
    std::unique_ptr<WorkerPool> pool_;
};

}  // namespace engine
