// Writes the trim table of the built pictures: for each, the rectangle of pixels with any alpha
// and whether every pixel is opaque. The engine draws only that rectangle (so a picture with a
// wide transparent margin costs no fill there) and skips what an opaque full-window picture
// covers; the files themselves stay whole, so sizes, anchors and hit boxes don't change.
//
//   picture_trims OUT ASSET_DIR NAME...
//
// One line per picture: "NAME WIDTH HEIGHT LEFT TOP TRIMMED_WIDTH TRIMMED_HEIGHT OPAQUE", the
// rectangle in pixels from the top-left corner, OPAQUE 1 or 0.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Trim {
    unsigned width = 0, height = 0;
    unsigned left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool opaque = true;
};

bool readTrim(const std::string& path, Trim& trim) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    trim = {image.width, image.height, image.width, image.height, 0, 0, true};
    for (unsigned y = 0; y < image.height; ++y) {
        const png_byte* row = rgba.data() + size_t(y) * image.width * 4;
        for (unsigned x = 0; x < image.width; ++x) {
            const png_byte alpha = row[x * 4 + 3];
            trim.opaque = trim.opaque && alpha == 255;
            if (alpha == 0)
                continue;
            trim.left = std::min(trim.left, x);
            trim.top = std::min(trim.top, y);
            trim.right = std::max(trim.right, x + 1);
            trim.bottom = std::max(trim.bottom, y + 1);
        }
    }
    if (trim.right <= trim.left) {  // nothing to see at all
        trim.left = trim.top = trim.right = trim.bottom = 0;
        return true;
    }
    // One transparent pixel kept around what shows: a smoothly scaled picture blends its edge
    // with it, as it did untrimmed.
    trim.left -= trim.left > 0 ? 1 : 0;
    trim.top -= trim.top > 0 ? 1 : 0;
    trim.right += trim.right < trim.width ? 1 : 0;
    trim.bottom += trim.bottom < trim.height ? 1 : 0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: picture_trims OUT ASSET_DIR NAME...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string dir = argv[2];
    std::string table =
        "# name width height left top trimmed_width trimmed_height opaque (made by the build)\n";
    for (int i = 3; i < argc; ++i) {
        const std::string name = argv[i];
        Trim t;
        if (!readTrim(dir + "/" + name, t)) {
            std::fprintf(stderr, "picture_trims: cannot read %s\n", name.c_str());
            return 1;
        }
        table += name + " " + std::to_string(t.width) + " " + std::to_string(t.height) + " " +
                 std::to_string(t.left) + " " + std::to_string(t.top) + " " +
                 std::to_string(t.right - t.left) + " " + std::to_string(t.bottom - t.top) + " " +
                 (t.opaque ? "1" : "0") + "\n";
    }
    // Written aside and renamed, like every built asset.
    const std::string part = out + ".part";
    {
        std::ofstream file(part, std::ios::binary);
        file << table;
        if (!file)
            return 1;
    }
    return std::rename(part.c_str(), out.c_str()) == 0 ? 0 : 1;
}
