// Writes a built picture again the way the game reads it fastest: RGBA rows without a row
// filter, deflated hard. Flat cartoon art packs about as small as with filters, and decodes in a
// third of the time (a screenshot of a new screen decodes every picture on it). The background
// chunk the pictures carry is kept, right after the header.
//
//   picture_pack FILE
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The bKGD chunk's colour of an RGB or RGBA picture, if it has one.
std::optional<png_color_16> background(const std::vector<uint8_t>& file) {
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size())
            return std::nullopt;
        if (std::memcmp(&file[at + 4], "bKGD", 4) == 0 && length == 6) {
            const uint8_t* d = &file[at + 8];
            png_color_16 c{};
            c.red = static_cast<png_uint_16>((d[0] << 8) | d[1]);
            c.green = static_cast<png_uint_16>((d[2] << 8) | d[3]);
            c.blue = static_cast<png_uint_16>((d[4] << 8) | d[5]);
            return c;
        }
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0)
            return std::nullopt;
        at += 12 + length;
    }
    return std::nullopt;
}

[[noreturn]] void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

bool write(const std::string& path, const png_image& image, const std::vector<png_byte>& rgba,
           const std::optional<png_color_16>& bkgd) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bkgd) {
        png_color_16 c = *bkgd;
        png_set_bKGD(png, info, &c);
    }
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * image.width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_pack FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        std::fprintf(stderr, "picture_pack: cannot read %s\n", path.c_str());
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "picture_pack: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::string part = path + ".pack";
    if (!write(part, image, rgba, background(file)) ||
        std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "picture_pack: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
