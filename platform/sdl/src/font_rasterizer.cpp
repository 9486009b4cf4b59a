// Text through SDL_ttf. Asset fonts by file name; system fonts through fontconfig's fc-match.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"
#include "sdl/factories.h"
#include "sdl_handles.h"

namespace sdl {
namespace {

// Names of system fonts that can't be found fall back to the game's own font.
constexpr const char* kGameFont = "BD_Cartoon_Shout.ttf";

// Tells open() which names are asset files. Only the last four characters count, in either case,
// so "Title.TTF" passes and a name shorter than four fails.
bool endsWithTtf(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".ttf";
}

// Inside single quotes the shell expands nothing, so only a quote itself needs care: it closes the
// string, adds an escaped quote and opens it again. it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The file fontconfig picks for a family name, or empty.
std::string systemFontFile(const std::string& family) {
    // The format prints the path with no newline, so the output is usable as it comes. fc-match
    // answers with its closest match, so getting a file doesn't mean the family itself is
    // installed.
    const std::string command = "fc-match --format=%{file} " + shellQuoted(family) + " 2>/dev/null";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string path;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        path.append(buffer, n);
    pclose(pipe);
    return path;
}

// Gives at least one line: "" yields one empty line, and "a\n" yields "a" and an empty one.
// textHeight() relies on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

struct TtfDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// A font file's bytes must outlive the TTF_Font that reads from them.
struct OpenFont {
    // Declared before the font so that it is destroyed after it. Stays empty when the font was
    // opened from a path.
    std::vector<uint8_t> bytes;
    std::unique_ptr<TTF_Font, TtfDeleter> font;
};

// measure() and render() split lines and compute sizes with the same helpers, so for text that
// renders, the measured size equals the image's size.
class TtfFontRasterizer : public engine::FontRasterizer {
  public:
    explicit TtfFontRasterizer(engine::FileSystem* files) : files_(files) {
        ready_ = TTF_Init() == 0;
        if (!ready_)
            engine::log("sdl", "TTF_Init failed: %s", TTF_GetError());
    }
    ~TtfFontRasterizer() override {
        // The fonts must be closed before TTF_Quit; left to the member destructors they would be
        // closed after it.
        fonts_.clear();
        if (ready_)
            TTF_Quit();
    }
    TtfFontRasterizer(const TtfFontRasterizer&) = delete;
    TtfFontRasterizer& operator=(const TtfFontRasterizer&) = delete;

    // Without a font the size is zero. Empty text still counts as one line: no width, but the
    // font's full height.
    engine::Size measure(const engine::FontRequest& request, const std::string& text) override {
        TTF_Font* const font = fontFor(request);
        if (font == nullptr)
            return {};
        const auto lines = splitLines(text);
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, lineWidth(font, line));
        return {static_cast<float>(width), static_cast<float>(textHeight(font, lines.size()))};
    }

    std::optional<engine::Image> render(const engine::FontRequest& request, const std::string& text,
                                        engine::TextHAlignment align) override {
        TTF_Font* const font = fontFor(request);
        if (font == nullptr || text.empty())
            return std::nullopt;
        const auto lines = splitLines(text);
        // The widest line sets the image's width. Text made only of line breaks ends up with width
        // 0 and gives no image.
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, lineWidth(font, line));
        const int height = textHeight(font, lines.size());
        if (width <= 0 || height <= 0)
            return std::nullopt;

        engine::Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(size_t(width) * height * 4, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int y = static_cast<int>(i) * TTF_FontLineSkip(font);
            drawLine(font, lines[i], align, y, image);
        }
        return image;
    }

  private:
    // An empty line, or one SDL_ttf can't size, counts as 0 wide, so the other lines still decide
    // the width.
    static int lineWidth(TTF_Font* font, const std::string& line) {
        int w = 0;
        int h = 0;
        if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
            return 0;
        return w;
    }

    // Every line but the last takes the line skip, the last the font's full height: with skip 20
    // and height 24, three lines take 20 * 2 + 24 = 64. lineCount must be at least 1, as 0 would
    // wrap around.
    static int textHeight(TTF_Font* font, size_t lineCount) {
        return TTF_FontLineSkip(font) * static_cast<int>(lineCount - 1) + TTF_FontHeight(font);
    }

    // White glyphs with their coverage as alpha, copied into the line's place.
    static void drawLine(TTF_Font* font, const std::string& line, engine::TextHAlignment align,
                         int top, engine::Image& image) {
        if (line.empty())
            return;
        const SurfacePtr glyphs{TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255})};
        if (!glyphs)
            return;
        const auto rgba = imageFromSurface(glyphs.get());
        if (!rgba)
            return;
        int left = 0;
        if (align == engine::TextHAlignment::CENTER)
            left = (image.width - rgba->width) / 2;
        if (align == engine::TextHAlignment::RIGHT)
            left = image.width - rgba->width;
        for (int y = 0; y < rgba->height; ++y) {
            // Pixels that fall outside the image are skipped, since the rendered line may differ
            // in size from what was measured.
            const int ty = top + y;
            if (ty < 0 || ty >= image.height)
                continue;
            for (int x = 0; x < rgba->width; ++x) {
                const int tx = left + x;
                if (tx < 0 || tx >= image.width)
                    continue;
                const uint8_t* const from = rgba->rgba.data() + (size_t(y) * rgba->width + x) * 4;
                uint8_t* const to = image.rgba.data() + (size_t(ty) * image.width + tx) * 4;
                to[0] = to[1] = to[2] = 255;
                // Where the line skip is less than a line's height, neighbouring lines overlap.
                // Keeping the larger alpha stops a line's transparent pixels from erasing the one
                // above.
                to[3] = std::max(to[3], from[3]);
            }
        }
    }

    // The returned pointer belongs to fonts_, whose entries stay until the destructor, so callers
    // must not close it.
    TTF_Font* fontFor(const engine::FontRequest& request) {
        if (!ready_)
            return nullptr;
        // SDL_ttf takes whole sizes: 17.5 becomes 18, and 0.3 rounds to 0 and is raised to 1.
        const int size = std::max(1, static_cast<int>(std::lround(request.size)));
        const auto key = std::make_pair(request.font, size);
        const auto found = fonts_.find(key);
        if (found != fonts_.end())
            return found->second.font.get();
        // The entry is made before opening, so a failure leaves a null font that later calls find
        // without trying again.
        OpenFont& opened = fonts_[key];
        opened = open(request.font, size);
        // Once per font, however many sizes are asked of it.
        if (!opened.font && unopened_.insert(request.font).second)
            engine::log("sdl", "font %s can't be opened", request.font.c_str());
        return opened.font.get();
    }

    // A .ttf name is looked for among the assets alone; only other names can end at kGameFont.
    OpenFont open(const std::string& name, int size) {
        if (endsWithTtf(name))
            return openAsset(name, size);
        // The answer is kept by name, even an empty one, so fc-match runs once per family and not
        // for each size.
        auto known = systemFiles_.find(name);
        if (known == systemFiles_.end())
            known = systemFiles_.emplace(name, systemFontFile(name)).first;
        const std::string& file = known->second;
        if (!file.empty()) {
            OpenFont font;
            font.font.reset(TTF_OpenFont(file.c_str(), size));
            if (font.font)
                return font;
        }
        return openAsset(kGameFont, size);
    }

    // Tries the asset's path first, then its bytes. The returned font is null when both fail or
    // there is no file system.
    OpenFont openAsset(const std::string& name, int size) const {
        OpenFont font;
        if (files_ == nullptr)
            return font;
        const std::string path = files_->assetPath(name);
        if (!path.empty())
            font.font.reset(TTF_OpenFont(path.c_str(), size));
        if (font.font)
            return font;
        auto bytes = files_->readAsset(name);
        if (!bytes || bytes->empty())
            return font;
        // Moved in before the source is made, because SDL_RWFromConstMem reads this buffer without
        // copying it. Moving the OpenFont later hands over the same buffer, so the address holds.
        font.bytes = std::move(*bytes);
        SDL_RWops* const source =
            SDL_RWFromConstMem(font.bytes.data(), static_cast<int>(font.bytes.size()));
        // The 1 lets SDL_ttf close the source itself, so it isn't freed here.
        if (source != nullptr)
            font.font.reset(TTF_OpenFontRW(source, 1, size));
        return font;
    }

    // Not owned: it must outlive the rasterizer, which reads assets whenever a new font or size is
    // asked for. May be null.
    engine::FileSystem* files_;
    bool ready_ = false;
    // System font names and the files fontconfig chose for them (empty: none).
    std::map<std::string, std::string> systemFiles_;
    // Fonts by name and pixel size; a font that failed to open stays cached as null.
    std::map<std::pair<std::string, int>, OpenFont> fonts_;
    // Names already logged as failing.
    std::set<std::string> unopened_;
};

}  // namespace

std::unique_ptr<engine::FontRasterizer> makeFontRasterizer(engine::FileSystem* files) {
    return std::make_unique<TtfFontRasterizer>(files);
}

}  // namespace sdl
