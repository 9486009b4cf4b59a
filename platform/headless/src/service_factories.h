#pragma once
// The picture, font and renderer services of a headless run.

#include <memory>

#include "engine/services.h"
#include "engine/texture_cache.h"

namespace headless {

std::unique_ptr<engine::ImageCodec> makeImageCodec();
std::unique_ptr<engine::FontRasterizer> makeFontRasterizer(engine::FileSystem* files);
std::unique_ptr<engine::Renderer> makeNullRenderer();
// Null when pixels can't be drawn here.
std::unique_ptr<engine::Renderer> makeSoftwareRenderer(engine::TextureCache* textures, int width,
                                                       int height);

}  // namespace headless
