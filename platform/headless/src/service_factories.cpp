/*
 * Passes each factory call unchanged to the SDL layer, so users of these functions depend on the
 * engine's interfaces and not on SDL's factory header; the caller owns the object returned.
 */
#include "service_factories.h"

#include "sdl/factories.h"

namespace headless {

std::unique_ptr<engine::ImageCodec> makeImageCodec() {
    return sdl::makeImageCodec();
}

std::unique_ptr<engine::FontRasterizer> makeFontRasterizer(engine::FileSystem* files) {
    return sdl::makeFontRasterizer(files);
}

std::unique_ptr<engine::Renderer> makeNullRenderer() {
    return sdl::makeNullRenderer();
}

std::unique_ptr<engine::Renderer> makeSoftwareRenderer(engine::TextureCache* textures, int width,
                                                       int height) {
    return sdl::makeSoftwareRenderer(textures, width, height);
}

}  // namespace headless
