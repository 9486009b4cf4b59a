/*
 * Takes a picture of a node tree and can save it as a PNG. init fixes the size, capture has the
 * Director render the tree into image_, and saveToFile encodes whatever capture left there, so
 * capture must come first. Saving returns the full path, or an empty string when any step fails.
 */
#include "engine/render_texture.h"

#include "engine/director.h"
#include "engine/log.h"

namespace engine {

RenderTexture::RenderTexture() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return engine::create<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    width_ = width;
    height_ = height;
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    return true;
}

void RenderTexture::capture(Node* root, Node* skip) {
    Director* d = Director::getInstance();
    // Without a Director the previous picture is replaced by an empty one, which saveToFile then
    // refuses.
    image_ = d != nullptr ? d->renderToImage(root, skip) : Image{};
}

std::string RenderTexture::saveToFile(const std::string& fileName) {
    Director* d = Director::getInstance();
    if (d == nullptr || image_.empty())
        return {};
    const Services& s = d->getServices();
    if (s.images == nullptr || s.files == nullptr)
        return {};
    const auto png = s.images->encodePng(image_);
    if (!png)
        return {};
    // Refused before joining, because an empty folder would turn the path into "/" plus the file
    // name.
    if (s.files->writablePath().empty()) {
        log("engine", "cannot save %s: no data folder", fileName.c_str());
        return {};
    }
    const std::string path = s.files->writablePath() + "/" + fileName;
    if (!s.files->writeFileAtomically(path, *png)) {
        log("engine", "cannot save %s", path.c_str());
        s.files->removeRegularFile(path);
        return {};
    }
    return path;
}

}  // namespace engine
