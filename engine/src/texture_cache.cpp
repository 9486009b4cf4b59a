#include "engine/texture_cache.h"

#include <utility>

#include "engine/log.h"
#include "engine/services.h"

namespace engine {

TextureCache::TextureCache(FileSystem* files, ImageCodec* codec) : files_(files), codec_(codec) {}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end())
        return it->second;
    if (missing_.contains(name))
        return nullptr;
    std::optional<Size> size;
    if (files_ != nullptr && codec_ != nullptr) {
        if (const auto bytes = files_->readAsset(name))
            size = codec_->peekSize(*bytes);
    }
    if (!size || size->width <= 0 || size->height <= 0) {
        missing_[name] = true;
        log("engine", "cannot load picture %s", name.c_str());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(name, *size);
    textures_[name] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::adopt(const std::string& name, Image image) {
    auto texture = std::make_shared<Texture>(
        name, Size{static_cast<float>(image.width), static_cast<float>(image.height)});
    texture->pixels = std::make_shared<const Image>(std::move(image));
    textures_[name] = texture;
    missing_.erase(name);
    return texture;
}

bool TextureCache::ensurePixels(Texture& texture) {
    if (texture.pixels != nullptr)
        return !texture.pixels->empty();
    std::optional<Image> image;
    if (files_ != nullptr && codec_ != nullptr) {
        if (const auto bytes = files_->readAsset(texture.getName()))
            image = codec_->decode(*bytes);
    }
    // An undecodable picture is remembered as empty so it isn't read again every frame, and
    // said once even when a later scene loads it again.
    if (!image || image->empty()) {
        if (undecodable_.insert(texture.getName()).second)
            log("engine", "cannot load picture %s", texture.getName().c_str());
        texture.pixels = std::make_shared<const Image>();
        return false;
    }
    texture.pixels = std::make_shared<const Image>(std::move(*image));
    return true;
}

void TextureCache::purgeUnused() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace engine
