#pragma once
// SDL-backed services usable with or without a window.

#include <memory>

#include "engine/services.h"

namespace engine {
class TextureCache;
}

namespace sdl {

// PNG decoding and encoding (libpng).
std::unique_ptr<engine::ImageCodec> makeImageCodec();
// SDL_ttf; fonts ending in ".ttf" come from the assets, other names are system fonts.
std::unique_ptr<engine::FontRasterizer> makeFontRasterizer(engine::FileSystem* files);
// A software renderer drawing into a width x height RGBA surface (design units stretched).
// `textures` decodes pictures on demand (null: the running director's cache); null when SDL
// can't make the surface.
std::unique_ptr<engine::Renderer> makeSoftwareRenderer(engine::TextureCache* textures, int width,
                                                       int height);
// Draws nothing; counts draw calls.
std::unique_ptr<engine::Renderer> makeNullRenderer();
// SDL_mixer playback (MP3); works under SDL's dummy audio driver. Without a sound device it plays
// nothing; `opened` (if given) says whether one opened.
std::unique_ptr<engine::AudioBackend> makeAudioBackend(engine::FileSystem* files,
                                                       bool* opened = nullptr);

}  // namespace sdl
