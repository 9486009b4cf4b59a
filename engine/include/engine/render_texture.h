#pragma once

#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/node.h"

namespace engine {

// A window-sized RGBA target: draw a node tree into it and save it as PNG.
class RenderTexture : public Node {
  public:
    RenderTexture();
    static std::unique_ptr<RenderTexture> create(int width, int height);
    bool init() override { return true; }
    bool init(int width, int height);
    // Draws `root` (and its subtree) as the screen shows it; `skip` and its subtree are left out.
    void capture(Node* root, Node* skip = nullptr);
    const Image& getImage() const { return image_; }
    // Saves into the writable folder atomically; returns the full path, or empty on failure.
    std::string saveToFile(const std::string& fileName);

  private:
    int width_ = 0;
    int height_ = 0;
    Image image_;
};

}  // namespace engine
