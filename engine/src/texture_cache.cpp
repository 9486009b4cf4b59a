/*
 * Loads pictures by name and shares one Texture for each. get() works out only the size and the
 * trimmed rectangle; the pixels come later through ensurePixels(), one picture at a time or as a
 * batch on worker threads. Either way the result passes through keepDecoded(), which crops and
 * stores it, or stores an empty image on failure. get(), adopt() and purgeUnused() belong to the
 * owning thread, while decoding is guarded by its own lock.
 */
#include "engine/texture_cache.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/services.h"
#include "worker_pool.h"

namespace engine {

namespace {

// Keeps the rows and columns of `rect` (whole pixels inside the image), moved up in place: no
// second picture-sized buffer.
void crop(Image& image, const Rect& rect) {
    const auto width = static_cast<size_t>(rect.size.width);
    const auto height = static_cast<size_t>(rect.size.height);
    const auto left = static_cast<size_t>(rect.origin.x);
    const auto top = static_cast<size_t>(rect.origin.y);
    const size_t row = width * 4;
    for (size_t y = 0; y < height; ++y) {
        // For an image 10 wide and a rectangle at left 2, top 1, width 4, the first row moves from
        // byte 48 to 0 and the second from 88 to 16. The target never runs ahead of the source, so
        // rows still to come are intact; a row may overlap its own target, hence memmove.
        const size_t from = ((top + y) * static_cast<size_t>(image.width) + left) * 4;
        std::memmove(image.rgba.data() + y * row, image.rgba.data() + from, row);
    }
    image.rgba.resize(row * height);
    // The loop above steps by the old width, so it may change only after the last row has moved.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
}

bool isWhole(const Rect& stored, Size size) {
    return stored == Rect{0, 0, size.width, size.height};
}

}  // namespace

TextureCache::TextureCache(FileSystem* files, ImageCodec* codec) : files_(files), codec_(codec) {}

TextureCache::~TextureCache() = default;

// Checks in builds with asserts only; with NDEBUG defined it does nothing.
void TextureCache::assertOnOwningThread() const {
    assert(std::this_thread::get_id() == owner_ && "the texture cache is used off its thread");
}

// "NAME WIDTH HEIGHT LEFT TOP TRIMMED_WIDTH TRIMMED_HEIGHT OPAQUE" a line; names may hold
// spaces, so the numbers are read from the end. Lines that don't add up are left out.
void TextureCache::loadTrimTable() {
    // Set before reading, so a missing table is looked for and logged just once.
    trimsLoaded_ = true;
    const auto bytes = files_ != nullptr ? files_->readAsset(kTrimTable) : std::nullopt;
    if (!bytes) {
        // Pictures still show, only untrimmed: worth a line, as it costs every frame.
        if (files_ != nullptr)
            log("engine", "missing %s: pictures are drawn untrimmed", kTrimTable);
        return;
    }
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The seven numbers off the end, last first.
        long v[7] = {};
        bool numbers = true;
        std::string_view rest = line;
        // "ui/my pic.png 64 32 4 2 50 28 1" fills v with 64, 32, 4, 2, 50, 28, 1 and leaves "ui/my
        // pic.png" in rest.
        for (int i = 6; i >= 0 && numbers; --i) {
            const size_t end = rest.find_last_not_of(" \t\r");
            const size_t start = end == std::string_view::npos ? std::string_view::npos
                                                               : rest.find_last_of(" \t", end);
            // No blank before the word means nothing would be left for a name.
            if (start == std::string_view::npos) {
                numbers = false;
                break;
            }
            const std::string word(rest.substr(start + 1, end - start));
            char* stop = nullptr;
            v[i] = std::strtol(word.c_str(), &stop, 10);
            // The whole word must be a number. The upper limit also keeps the sums below from
            // overflowing.
            numbers = *stop == '\0' && v[i] >= 0 && v[i] <= 65536;
            rest = rest.substr(0, start);
        }
        const bool fits = numbers && v[2] + v[4] <= v[0] && v[3] + v[5] <= v[1] && v[6] <= 1;
        const size_t nameEnd = rest.find_last_not_of(" \t");
        if (!fits || nameEnd == std::string_view::npos)
            continue;
        const std::string name(rest.substr(0, nameEnd + 1));
        const auto f = [&](size_t i) { return static_cast<float>(v[i]); };
        // A later line for the same name replaces the earlier one.
        trims_[name] = {{f(0), f(1)}, {f(2), f(3), f(4), f(5)}, v[6] == 1};
    }
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    assertOnOwningThread();
    if (const auto it = textures_.find(name); it != textures_.end())
        return it->second;
    if (missing_.contains(name))
        return nullptr;
    std::optional<Size> size;
    if (files_ != nullptr && codec_ != nullptr) {
        if (const auto bytes = files_->readAsset(name))
            size = codec_->peekSize(*bytes);
    }
    // A missing file system or codec ends here too. The name goes into missing_, so later calls
    // return null without reading the file; adopt() takes it out again.
    if (!size || size->width <= 0 || size->height <= 0) {
        missing_[name] = true;
        log("engine", "cannot load picture %s", name.c_str());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(name, *size);
    texture->setFromFile();
    if (!trimsLoaded_)
        loadTrimTable();
    // An entry for another size is out of date: the picture is taken whole.
    if (const auto it = trims_.find(name); it != trims_.end() && it->second.size == *size)
        texture->setTrim(it->second.stored, it->second.opaque);
    textures_[name] = texture;
    return texture;
}

// Puts a ready-made image under a name, replacing the cached entry; whoever holds the earlier
// texture keeps it. As the pixels are set here, decode() never looks for a file of that name.
std::shared_ptr<Texture> TextureCache::adopt(const std::string& name, Image image) {
    assertOnOwningThread();
    auto texture = std::make_shared<Texture>(
        name, Size{static_cast<float>(image.width), static_cast<float>(image.height)});
    texture->pixels = std::make_shared<const Image>(std::move(image));
    textures_[name] = texture;
    missing_.erase(name);
    return texture;
}

bool TextureCache::ensurePixels(Texture& texture) {
    const std::lock_guard lock(decoding_);
    return decode(texture);
}

// Expects decoding_ to be held; both ensurePixels() overloads take it first. An empty image from
// an earlier failure gives false without another read.
bool TextureCache::decode(Texture& texture) {
    if (texture.pixels != nullptr)
        return !texture.pixels->empty();
    std::optional<Image> image;
    if (files_ != nullptr && codec_ != nullptr) {
        if (const auto bytes = files_->readAsset(texture.getName()))
            image = codec_->decode(*bytes);
    }
    return keepDecoded(texture, std::move(image));
}

void TextureCache::ensurePixels(std::span<Texture* const> textures) {
    const std::lock_guard lock(decoding_);
    std::vector<Texture*> todo;
    // Skips nulls, pictures already decoded and repeats, which would otherwise be read and decoded
    // twice.
    for (Texture* t : textures) {
        if (t != nullptr && t->pixels == nullptr &&
            std::find(todo.begin(), todo.end(), t) == todo.end())
            todo.push_back(t);
    }
    if (pool_ == nullptr) {
        // Beyond a few, more threads don't finish a screen's pictures sooner.
        constexpr unsigned kMostHelpers = 7;
        // Made on the first batch and kept: 4 usable cores give 3 helpers, 16 give 7.
        pool_ = std::make_unique<WorkerPool>(std::min(usableCores() - 1, kMostHelpers));
    }
    if (todo.size() < 2 || pool_->helpers() == 0 || files_ == nullptr || codec_ == nullptr) {
        for (Texture* t : todo)
            decode(*t);
        return;
    }
    // Files are read here, decoded on several threads (the codec keeps no state between calls).
    std::vector<std::optional<std::vector<uint8_t>>> bytes;
    for (Texture* t : todo)
        bytes.push_back(files_->readAsset(t->getName()));
    // Sized up front so each job writes only its own slot and needs no lock. The loop after run()
    // relies on all jobs being finished.
    std::vector<std::optional<Image>> images(todo.size());
    pool_->run(todo.size(), [&](size_t i) {
        if (bytes[i])
            images[i] = codec_->decode(*bytes[i]);
    });
    // Textures, the log and undecodable_ are touched only here on the calling thread, not by the
    // jobs.
    for (size_t i = 0; i < todo.size(); ++i)
        keepDecoded(*todo[i], std::move(images[i]));
}

bool TextureCache::keepDecoded(Texture& texture, std::optional<Image> image) {
    // An undecodable picture is remembered as empty so it isn't read again every frame, and
    // said once even when a later scene loads it again.
    if (!image || image->empty()) {
        if (undecodable_.insert(texture.getName()).second)
            log("engine", "cannot load picture %s", texture.getName().c_str());
        texture.pixels = std::make_shared<const Image>();
        return false;
    }
    if (!isWhole(texture.getStoredRect(), texture.getContentSize())) {
        const Size size = texture.getContentSize();
        // The file may differ from the one get() measured. The stored rectangle could then reach
        // outside the image, so it is cropped only when both sides match; otherwise the trim is
        // widened to the decoded picture and its opaque mark dropped.
        if (image->width == static_cast<int>(size.width) &&
            image->height == static_cast<int>(size.height)) {
            crop(*image, texture.getStoredRect());
        } else {
            log("engine", "picture %s changed size; drawn whole", texture.getName().c_str());
            texture.setTrim({0, 0, float(image->width), float(image->height)}, false);
        }
    }
    texture.pixels = std::make_shared<const Image>(std::move(*image));
    return !texture.pixels->empty();
}

void TextureCache::purgeUnused() {
    assertOnOwningThread();
    // A count of 1 means the map holds the last reference. A texture that a sprite still holds
    // counts at least 2 and stays.
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace engine
