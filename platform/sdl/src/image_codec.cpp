// Pictures: the game's are PNG, read and written with libpng.
#include <SDL.h>

#include <cstring>

#include "png_decode.h"
#include "png_encode.h"
#include "sdl/factories.h"
#include "sdl_handles.h"

namespace sdl {
namespace {

class SdlImageCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t> bytes) override {
        return pngSize(bytes);
    }

    // Only PNG: other formats would bring decoders the game never needs.
    std::optional<engine::Image> decode(std::span<const uint8_t> bytes) override {
        return decodePng(bytes);
    }

    std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image) override {
        // The qualifier picks the free function; plain encodePng would find this member first and
        // call itself without end.
        return sdl::encodePng(image);
    }
};

}  // namespace

std::optional<engine::Image> imageFromSurface(SDL_Surface* surface) {
    // RGBA32 means the bytes R, G, B, A in memory order on any endianness, as image.rgba holds
    // them. The conversion makes a new surface, so the caller keeps its own.
    const SurfacePtr rgba{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)};
    if (!rgba || rgba->w <= 0 || rgba->h <= 0)
        return std::nullopt;
    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    image.rgba.resize(rowBytes * rgba->h);
    // Pixels of a surface that needs locking may be read only while it is locked, so the pointer
    // is taken after this.
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_LockSurface(rgba.get());
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied singly because pitch may exceed rowBytes: at width 3 a row has 12 bytes,
        // and any padding after them is dropped.
        std::memcpy(image.rgba.data() + rowBytes * y, pixels + size_t(rgba->pitch) * y, rowBytes);
    }
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_UnlockSurface(rgba.get());
    return image;
}

std::unique_ptr<engine::ImageCodec> makeImageCodec() {
    return std::make_unique<SdlImageCodec>();
}

}  // namespace sdl
