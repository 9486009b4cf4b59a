// Pictures: SDL_image decodes whatever it knows, libpng writes PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstring>

#include "sdl/factories.h"
#include "sdl_handles.h"

namespace sdl {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Width and height straight from the IHDR chunk, which a PNG must start with.
std::optional<engine::Size> pngHeaderSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature, 8) != 0)
        return std::nullopt;
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t width = readBigEndian32(bytes.data() + 16);
    const uint32_t height = readBigEndian32(bytes.data() + 20);
    // libpng refuses dimensions above 2^31 - 1; so do we.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    return engine::Size{static_cast<float>(width), static_cast<float>(height)};
}

bool isPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

class SdlImageCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t> bytes) override {
        if (isPng(bytes))
            return pngHeaderSize(bytes);
        const auto image = decode(bytes);
        if (!image)
            return std::nullopt;
        return engine::Size{static_cast<float>(image->width), static_cast<float>(image->height)};
    }

    std::optional<engine::Image> decode(std::span<const uint8_t> bytes) override {
        if (bytes.empty())
            return std::nullopt;
        SDL_RWops* const source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (source == nullptr)
            return std::nullopt;
        const SurfacePtr loaded{IMG_Load_RW(source, 1)};
        if (!loaded)
            return std::nullopt;
        return imageFromSurface(loaded.get());
    }

    std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image) override {
        if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) {
            return std::nullopt;
        }
        png_image info{};
        info.version = PNG_IMAGE_VERSION;
        info.width = static_cast<png_uint_32>(image.width);
        info.height = static_cast<png_uint_32>(image.height);
        info.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        if (!png_image_write_get_memory_size(info, size, 0, image.rgba.data(), 0, nullptr)) {
            png_image_free(&info);
            return std::nullopt;
        }
        std::vector<uint8_t> out(size);
        if (!png_image_write_to_memory(&info, out.data(), &size, 0, image.rgba.data(), 0,
                                       nullptr)) {
            png_image_free(&info);
            return std::nullopt;
        }
        out.resize(size);
        return out;
    }
};

}  // namespace

std::optional<engine::Image> imageFromSurface(SDL_Surface* surface) {
    const SurfacePtr rgba{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)};
    if (!rgba || rgba->w <= 0 || rgba->h <= 0)
        return std::nullopt;
    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    image.rgba.resize(rowBytes * rgba->h);
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_LockSurface(rgba.get());
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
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
