#include "geometry_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "opaque_area.h"

namespace sdl {
namespace {

// What an engine::Texture carries once uploaded: one SDL texture per renderer that drew it
// (the window and an offscreen renderer may share pictures).
struct Upload {
    const void* owner;  // the renderer's graveyard (stays allocated while `graveyard` is held)
    std::weak_ptr<GeometryRenderer::Graveyard> graveyard;
    SDL_Texture* texture;
    const engine::Image* source;  // re-upload when the texture's pixels are replaced
    std::optional<TexelRect> opaque;
    std::optional<UniformSurround> uniform;
};

struct Uploads {
    std::vector<Upload> entries;
    Uploads() = default;
    Uploads(const Uploads&) = delete;
    Uploads& operator=(const Uploads&) = delete;
    // A picture may go on another thread than its renderer's: its textures are freed there, at
    // the next frame. A destroyed renderer has freed them already.
    ~Uploads() {
        for (const Upload& u : entries) {
            if (const auto graveyard = u.graveyard.lock()) {
                const std::lock_guard lock(graveyard->mutex);
                graveyard->textures.push_back(u.texture);
            }
        }
    }
};

// RGBA bytes to BGRA bytes and back: the same swap.
void swapRedAndBlue(const uint8_t* __restrict from, uint8_t* __restrict to, int pixels) {
    for (int i = 0; i < pixels * 4; i += 4) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
        to[i + 3] = from[i + 3];
    }
}

// `image` as BGRA rows of `width` x `height` pixels, placed at (left, top), transparent around.
void writePadded(const engine::Image& image, uint8_t* rows, int pitch, int width, int height,
                 int left, int top) {
    const size_t rowBytes = size_t(width) * 4;
    const size_t before = size_t(left) * 4;
    const size_t shown = size_t(image.width) * 4;
    for (int y = 0; y < height; ++y) {
        uint8_t* const row = rows + size_t(pitch) * y;
        const int from = y - top;
        if (from < 0 || from >= image.height) {
            std::memset(row, 0, rowBytes);
            continue;
        }
        std::memset(row, 0, before);
        swapRedAndBlue(image.rgba.data() + shown * from, row + before, image.width);
        std::memset(row + before + shown, 0, rowBytes - before - shown);
    }
}

// An unscaled copy at whole pixels cut down to the part of the picture that has any alpha: the
// rest blends to nothing, so the frame is the same with fewer pixels to blend. A copy that
// scales or sits between pixels is left whole (its rounding depends on the whole rectangle).
// False when none of it shows.
bool keptToShown(SDL_Rect& source, SDL_FRect& destination, const engine::Rect& shown) {
    const bool unscaled = destination.w == static_cast<float>(source.w) &&
                          destination.h == static_cast<float>(source.h);
    const bool onPixels =
        destination.x == std::floor(destination.x) && destination.y == std::floor(destination.y);
    if (!unscaled || !onPixels)
        return true;
    const int x0 = std::max(source.x, static_cast<int>(shown.getMinX()));
    const int y0 = std::max(source.y, static_cast<int>(shown.getMinY()));
    const int x1 = std::min(source.x + source.w, static_cast<int>(shown.getMaxX()));
    const int y1 = std::min(source.y + source.h, static_cast<int>(shown.getMaxY()));
    if (x1 <= x0 || y1 <= y0)
        return false;
    destination = {destination.x + static_cast<float>(x0 - source.x),
                   destination.y + static_cast<float>(y0 - source.y), static_cast<float>(x1 - x0),
                   static_cast<float>(y1 - y0)};
    source = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Below this many texels an opaque part is not worth a draw of its own.
constexpr int kOpaqueAreaWorthDrawing = 64 * 64;

SDL_BlendMode toSdl(engine::BlendMode blend) {
    switch (blend) {
        case engine::BlendMode::ADDITIVE:
            return SDL_BLENDMODE_ADD;
        case engine::BlendMode::OPAQUE:
            return SDL_BLENDMODE_NONE;
        case engine::BlendMode::ALPHA:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

GeometryRenderer::GeometryRenderer(RendererPtr renderer, SurfacePtr target,
                                   engine::TextureCache* textures, SDL_ScaleMode scaleMode,
                                   bool copyRectangles)
    : graveyard_(std::make_shared<Graveyard>()),
      renderer_(std::move(renderer)),
      target_(std::move(target)),
      textures_(textures),
      scaleMode_(scaleMode),
      copyRectangles_(copyRectangles) {}

GeometryRenderer::~GeometryRenderer() {
    freeBuried();
    smaller_ = {};
    graveyard_.reset();  // before SDL frees this renderer's textures
    renderer_.reset();
}

void GeometryRenderer::freeBuried() {
    std::vector<SDL_Texture*> textures;
    {
        const std::lock_guard lock(graveyard_->mutex);
        textures.swap(graveyard_->textures);
    }
    if (!textures.empty())
        forgetTargetContents();  // a new texture may come at a freed one's address
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
}

void GeometryRenderer::forgetTargetContents() {
    for (TargetContent& content : content_)
        content.known = false;
}

GeometryRenderer::CopiedFrame GeometryRenderer::takeCopiedFrame() {
    CopiedFrame frame = std::move(copied_);
    copied_ = {};
    return frame;
}

void GeometryRenderer::drawOnOutput() {
    if (beforeDrawingOnOutput_)
        beforeDrawingOnOutput_();
    copied_.drawnOver = true;
}

void GeometryRenderer::beginFrame(engine::Color4B clear) {
    freeBuried();
    if (discarding_)
        return;
    inFrame_ = true;
    copied_ = {};
    lastRedrawnShare_ = 1.0;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    chooseTarget(width, height);
    if (!drawingSmaller_ && beforeDrawingOnOutput_)
        beforeDrawingOnOutput_();
    batchVertices_.clear();
    batchIndices_.clear();
    heldCount_ = 0;
    frameTriangles_.clear();
    pendingClear_ = clear;
    if (drawingSmaller_ && redrawsChangesOnly_)
        return;  // the end of the frame clears what it redraws
    if (drawingSmaller_)
        content_[nextSmaller_].known = false;
    clearNow();
}

void GeometryRenderer::clearNow() {
    if (!pendingClear_)
        return;
    const engine::Color4B c = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_.get());
}

void GeometryRenderer::followOutputSize() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    setPixelScale(width, height);
}

void GeometryRenderer::setPixelScale(int width, int height) {
    scaleX_ = static_cast<float>(width) / engine::kDesignWidth;
    scaleY_ = static_cast<float>(height) / engine::kDesignHeight;
    targetHeight_ = static_cast<float>(height);
    lastDrawn_ = {static_cast<float>(width), static_cast<float>(height)};
}

void GeometryRenderer::chooseTarget(int outputWidth, int outputHeight) {
    const int w = static_cast<int>(drawnSize_.width);
    const int h = static_cast<int>(drawnSize_.height);
    drawingSmaller_ = w > 0 && h > 0 && w <= outputWidth && h <= outputHeight &&
                      (w < outputWidth || h < outputHeight) && target_ == nullptr &&
                      SDL_RenderTargetSupported(renderer_.get());
    if (drawingSmaller_) {
        // Two targets in turn: drawing into the one the last frame was copied from would wait
        // for the rasterizer to finish that copy.
        nextSmaller_ ^= 1;
        TexturePtr& smaller = smaller_[nextSmaller_];
        int haveW = 0;
        int haveH = 0;
        if (smaller != nullptr)
            SDL_QueryTexture(smaller.get(), nullptr, nullptr, &haveW, &haveH);
        if (haveW != w || haveH != h) {
            content_[nextSmaller_].known = false;
            smaller.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, w, h));
            if (smaller != nullptr)  // copied up whole and opaque: no blending
                SDL_SetTextureBlendMode(smaller.get(), SDL_BLENDMODE_NONE);
        }
        // Set before drawing into it: a change while the last copy from it is still being
        // rasterized would wait for that copy.
        const SDL_ScaleMode copyMode = copyFiltered_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        SDL_ScaleMode current = copyMode;
        if (smaller != nullptr && SDL_GetTextureScaleMode(smaller.get(), &current) == 0 &&
            current != copyMode) {
            SDL_SetTextureScaleMode(smaller.get(), copyMode);
        }
        drawingSmaller_ =
            smaller != nullptr && SDL_SetRenderTarget(renderer_.get(), smaller.get()) == 0;
    }
    if (drawingSmaller_) {
        // The output shows a frame of another size: nothing on it to keep.
        const std::array<int, 4> size{w, h, outputWidth, outputHeight};
        otherSize_ = size != keptSize_;
        keptSize_ = size;
        setPixelScale(w, h);
        return;
    }
    smaller_ = {};
    forgetTargetContents();
    setPixelScale(outputWidth, outputHeight);
}

SDL_FPoint GeometryRenderer::toPixels(engine::Vec2 design) const {
    return {design.x * scaleX_, targetHeight_ - design.y * scaleY_};
}

void GeometryRenderer::drawTriangles(const engine::Texture* texture,
                                     std::span<const engine::Vertex> vertices,
                                     std::span<const uint16_t> indices, engine::BlendMode blend) {
    // A discarded frame draws nothing at all: its triangles would land on the last frame's
    // picture and cost the rasterizer a whole frame for each step a slow frame catches up.
    if (discarding_ || vertices.empty() || indices.size() < 3)
        return;
    if (!inFrame_)
        drawOnOutput();  // over the frame copied up: an overlay
    Uploaded picture;
    if (texture != nullptr) {
        picture = uploaded(*texture);
        if (picture.texture == nullptr)
            return;  // an unreadable picture draws nothing
    }
    SDL_Texture* const sdlTexture = picture.texture;
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // A bad index would read outside the call's vertices: the call draws nothing.
        if (indices[i] >= vertices.size())
            return;
    }
    // Uploads of trimmed pictures are padded out to the whole picture (wantsWholePictures).
    const engine::Rect* shown = nullptr;
    if (texture != nullptr &&
        !(texture->getStoredRect() ==
          engine::Rect{0, 0, texture->getContentSize().width, texture->getContentSize().height}))
        shown = &texture->getStoredRect();
    if (copyRectangles_ && whole % 6 == 0) {
        // Quad by quad: those that are rectangles are copied, the others filled as triangles.
        for (size_t i = 0; i < whole; i += 6)
            drawQuad(sdlTexture, vertices, indices.subspan(i, 6), blend, shown);
        return;
    }
    if ((picture.opaque || picture.uniform) && blend == engine::BlendMode::ALPHA &&
        drawsOpaqueParts_ && whole % 6 == 0) {
        for (size_t i = 0; i < whole; i += 6) {
            const auto quad = indices.subspan(i, 6);
            if (!drewInParts(picture, vertices, quad))
                appendTriangles(sdlTexture, vertices, quad, blend);
        }
        return;
    }
    appendTriangles(sdlTexture, vertices, indices.first(whole), blend);
}

// A quad showing a rectangle of its picture through an affine map (upright, turned, flipped or
// scaled), untinted in alpha, is cut on a 3 x 3 grid around a part of the picture. An opaque
// middle is drawn unblended, which a software rasterizer fills several times faster, and the
// eight cells around it as before; a surround of one colour is filled with that colour (no
// texture to sample: about half the cost) around its middle, drawn as before. Every cell shares
// whole edges with its neighbours, so no pixel is left out or drawn twice; each pixel samples
// where the whole quad would have, or gets the one colour it would have sampled.
bool GeometryRenderer::drewInParts(const Uploaded& picture,
                                   std::span<const engine::Vertex> vertices,
                                   std::span<const uint16_t> indices) {
    std::array<uint16_t, 4> from{};
    size_t count = 0;
    for (const uint16_t index : indices) {
        if (std::find(from.begin(), from.begin() + count, index) != from.begin() + count)
            continue;
        if (count == 4)
            return false;
        from[count++] = index;
    }
    if (count != 4)
        return false;
    const engine::Vertex& first = vertices[from[0]];
    if (first.color.a != 255)
        return false;
    // A tint would change the surround's colour, rounded its own way.
    const bool surround = !picture.opaque;
    if (surround && !(first.color == engine::Color4B{255, 255, 255, 255}))
        return false;
    float u[2] = {first.uv.x, first.uv.x};
    float v[2] = {first.uv.y, first.uv.y};
    for (const uint16_t index : from) {
        const engine::Vertex& corner = vertices[index];
        if (!(corner.color == first.color))
            return false;
        u[0] = std::min(u[0], corner.uv.x);
        u[1] = std::max(u[1], corner.uv.x);
        v[0] = std::min(v[0], corner.uv.y);
        v[1] = std::max(v[1], corner.uv.y);
    }
    if (!(u[1] > u[0] && v[1] > v[0]))
        return false;
    // The corner at each end of u and v; all four present, once each.
    std::array<const engine::Vertex*, 4> at{};  // index: (v end) * 2 + (u end)
    std::array<int, 4> cornerOf{};
    for (size_t k = 0; k < 4; ++k) {
        const engine::Vertex& corner = vertices[from[k]];
        const bool uEnd = corner.uv.x == u[1];
        const bool vEnd = corner.uv.y == v[1];
        if ((!uEnd && corner.uv.x != u[0]) || (!vEnd && corner.uv.y != v[0]))
            return false;
        const int slot = (vEnd ? 2 : 0) + (uEnd ? 1 : 0);
        if (at[slot] != nullptr)
            return false;
        at[slot] = &corner;
        cornerOf[k] = slot;
    }
    // The two triangles leave out opposite corners, so they tile the quad.
    int leftOut[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int used = 0;
        for (int k = 0; k < 3; ++k) {
            const auto slot = std::find(from.begin(), from.end(), indices[t * 3 + k]);
            used |= 1 << cornerOf[static_cast<size_t>(slot - from.begin())];
        }
        if (__builtin_popcount(used) != 3)
            return false;
        leftOut[t] = __builtin_ctz(~used & 0xf);
    }
    if ((leftOut[0] ^ leftOut[1]) != 3)
        return false;
    const engine::Vec2 a = at[0]->position;
    const engine::Vec2 alongU = at[1]->position - a;
    const engine::Vec2 alongV = at[2]->position - a;
    const engine::Vec2 off = at[3]->position - (a + alongU + alongV);
    constexpr float kSlack = 1e-3f;  // design units
    if (std::abs(off.x) > kSlack || std::abs(off.y) > kSlack)
        return false;  // not a parallelogram: the halves map the picture differently

    int width = 0;
    int height = 0;
    SDL_QueryTexture(picture.texture, nullptr, nullptr, &width, &height);
    const std::optional<SDL_ScaleMode> mode =
        scaleFor(picture.texture, vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]);
    if (surround && picture.uniform->bandCount > 0 &&
        drewSurroundInBands(picture, at, {u[0], u[1]}, {v[0], v[1]}, {width, height}, mode)) {
        return true;
    }
    const TexelRect& middle = surround ? picture.uniform->middle : *picture.opaque;
    // A surround with nothing in its middle leaves one outer cell as the whole quad.
    const float us[4] = {u[0], std::clamp(float(middle.left) / float(width), u[0], u[1]),
                         std::clamp(float(middle.right) / float(width), u[0], u[1]), u[1]};
    const float vs[4] = {v[0], std::clamp(float(middle.top) / float(height), v[0], v[1]),
                         std::clamp(float(middle.bottom) / float(height), v[0], v[1]), v[1]};
    const float middleTexels = (us[2] - us[1]) * float(width) * (vs[2] - vs[1]) * float(height);
    const float quadTexels = (u[1] - u[0]) * float(width) * (v[1] - v[0]) * float(height);
    const float partTexels = surround ? quadTexels - middleTexels : middleTexels;
    if (partTexels < float(kOpaqueAreaWorthDrawing))
        return false;
    // The grid's points; the quad's own corners kept exactly.
    std::array<engine::Vertex, 16> grid{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            engine::Vertex& p = grid[size_t(j * 4 + i)];
            const bool isCorner = (i == 0 || i == 3) && (j == 0 || j == 3);
            if (isCorner) {
                p = *at[size_t((j == 3 ? 2 : 0) + (i == 3 ? 1 : 0))];
                continue;
            }
            const float s = (us[i] - u[0]) / (u[1] - u[0]);
            const float t = (vs[j] - v[0]) / (v[1] - v[0]);
            p = {a + alongU * s + alongV * t, {us[i], vs[j]}, first.color};
        }
    }
    const auto cell = [&](int i, int j, SDL_Texture* texture, std::span<const engine::Vertex> at,
                          engine::BlendMode blend) {
        if (!(us[i + 1] > us[i] && vs[j + 1] > vs[j]))
            return;
        const auto k = static_cast<uint16_t>(j * 4 + i);
        const std::array<uint16_t, 6> two{
            k, uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 5)};
        appendTriangles(texture, at, two, blend, texture != nullptr ? mode : std::nullopt);
    };
    const auto around = [&](SDL_Texture* texture, std::span<const engine::Vertex> at) {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i != 1 || j != 1)
                    cell(i, j, texture, at, engine::BlendMode::ALPHA);
            }
        }
    };
    if (!surround) {
        around(picture.texture, grid);
        cell(1, 1, picture.texture, grid, engine::BlendMode::OPAQUE);
        return true;
    }
    const auto& c = picture.uniform->rgba;
    if (c[3] != 0) {  // a clear surround blends to nothing: left out
        std::array<engine::Vertex, 16> filled = grid;
        for (engine::Vertex& p : filled)
            p.color = {c[0], c[1], c[2], c[3]};
        around(nullptr, filled);
    }
    cell(1, 1, picture.texture, grid, engine::BlendMode::ALPHA);
    return true;
}

// An upright rectangle (or one turned a quarter) of a picture with a surround of one colour, cut
// in strips along the picture's rows: a strip without a band is one fill; a band's strip is a
// fill on either side of the band's texels, drawn textured. Strips meet on straight lines along
// the rectangle's sides (every point on one has the same coordinate across), so a corner of one
// strip on another's edge leaves no gap. False when the rectangle is not upright.
bool GeometryRenderer::drewSurroundInBands(const Uploaded& picture,
                                           const std::array<const engine::Vertex*, 4>& at,
                                           std::array<float, 2> u, std::array<float, 2> v,
                                           std::array<int, 2> texels,
                                           std::optional<SDL_ScaleMode> mode) {
    const engine::Vec2 p0 = at[0]->position;  // at (u0, v0)
    const engine::Vec2 pu = at[1]->position;  // at (u1, v0)
    const engine::Vec2 pv = at[2]->position;  // at (u0, v1)
    const engine::Vec2 p1 = at[3]->position;  // at (u1, v1)
    // Upright: u runs along x and v along y; turned: u along y and v along x.
    const bool upright = p0.y == pu.y && pv.y == p1.y && p0.x == pv.x && pu.x == p1.x;
    const bool turned = p0.x == pu.x && pv.x == p1.x && p0.y == pv.y && pu.y == p1.y;
    if (!upright && !turned)
        return false;
    const auto along = [](float from, float to, float f) {
        return f == 0.0f ? from : f == 1.0f ? to : from + (to - from) * f;
    };
    const auto point = [&](float uu, float vv, engine::Color4B colour) {
        const float s = uu == u[0] ? 0.0f : uu == u[1] ? 1.0f : (uu - u[0]) / (u[1] - u[0]);
        const float t = vv == v[0] ? 0.0f : vv == v[1] ? 1.0f : (vv - v[0]) / (v[1] - v[0]);
        const engine::Vec2 position =
            upright ? engine::Vec2{along(p0.x, pu.x, s), along(p0.y, pv.y, t)}
                    : engine::Vec2{along(p0.x, pv.x, t), along(p0.y, pu.y, s)};
        return engine::Vertex{position, {uu, vv}, colour};
    };
    const auto& c = picture.uniform->rgba;
    const engine::Color4B fill{c[0], c[1], c[2], c[3]};
    const engine::Color4B untinted = at[0]->color;
    fillVertices_.clear();
    fillIndices_.clear();
    bandVertices_.clear();
    bandIndices_.clear();
    const auto cell = [&](float u0, float u1, float v0, float v1, bool textured) {
        if (!(u1 > u0 && v1 > v0))
            return;
        if (!textured && fill.a == 0)
            return;  // a clear surround blends to nothing
        auto& out = textured ? bandVertices_ : fillVertices_;
        auto& index = textured ? bandIndices_ : fillIndices_;
        const engine::Color4B colour = textured ? untinted : fill;
        const auto first = static_cast<uint16_t>(out.size());
        out.push_back(point(u0, v0, colour));
        out.push_back(point(u1, v0, colour));
        out.push_back(point(u0, v1, colour));
        out.push_back(point(u1, v1, colour));
        for (const int k : {0, 1, 2, 2, 1, 3})
            index.push_back(static_cast<uint16_t>(first + k));
    };
    const float w = float(texels[0]);
    const float h = float(texels[1]);
    float stripTop = v[0];
    double filled = 0;
    const auto uniformStrip = [&](float to) {
        cell(u[0], u[1], stripTop, to, false);
        filled += double(std::max(0.0f, to - stripTop)) * (u[1] - u[0]);
    };
    const int count = picture.uniform->bandCount;
    for (int b = 0; b < count; ++b) {
        const TexelRect& band = picture.uniform->bands[size_t(b)];
        const float top = std::clamp(float(band.top) / h, v[0], v[1]);
        const float bottom = std::clamp(float(band.bottom) / h, v[0], v[1]);
        if (!(bottom > top))
            continue;
        const float left = std::clamp(float(band.left) / w, u[0], u[1]);
        const float right = std::clamp(float(band.right) / w, u[0], u[1]);
        uniformStrip(std::max(stripTop, top));
        stripTop = std::max(stripTop, top);
        cell(u[0], left, stripTop, bottom, false);
        cell(left, right, stripTop, bottom, true);
        cell(right, u[1], stripTop, bottom, false);
        filled += double(bottom - stripTop) * ((left - u[0]) + (u[1] - right));
        stripTop = bottom;
    }
    uniformStrip(v[1]);
    if (filled * double(w) * double(h) < double(kOpaqueAreaWorthDrawing))
        return false;
    appendTriangles(nullptr, fillVertices_, fillIndices_, engine::BlendMode::ALPHA);
    appendTriangles(picture.texture, bandVertices_, bandIndices_, engine::BlendMode::ALPHA, mode);
    return true;
}

void GeometryRenderer::drawQuad(SDL_Texture* texture, std::span<const engine::Vertex> vertices,
                                std::span<const uint16_t> indices, engine::BlendMode blend,
                                const engine::Rect* shown) {
    // The quad's own four corners, renumbered.
    std::array<engine::Vertex, 4> corners{};
    std::array<uint16_t, 6> local{};
    std::array<uint16_t, 4> from{};
    size_t count = 0;
    for (size_t i = 0; i < 6; ++i) {
        size_t k = 0;
        while (k < count && from[k] != indices[i])
            ++k;
        if (k == count) {
            if (count == 4) {
                appendTriangles(texture, vertices, indices, blend);
                return;
            }
            from[count] = indices[i];
            corners[count++] = vertices[indices[i]];
        }
        local[i] = static_cast<uint16_t>(k);
    }
    const std::span<const engine::Vertex> own(corners.data(), count);
    if (count != 4 || !copiedAsRectangle(texture, own, local, blend, shown))
        appendTriangles(texture, own, local, blend);
}

// Whether the triangle puts its picture's texels onto pixels one for one (upright, flipped
// or turned a quarter), where filtering could only blur.
bool GeometryRenderer::isOneToOne(SDL_FPoint texels, const engine::Vertex& a,
                                  const engine::Vertex& b, const engine::Vertex& c) const {
    const SDL_FPoint pa = toPixels(a.position);
    const SDL_FPoint pb = toPixels(b.position);
    const SDL_FPoint pc = toPixels(c.position);
    // Pixel and texel edge vectors, and the map M from texels to pixels: P = M T.
    const float p1x = pb.x - pa.x, p1y = pb.y - pa.y, p2x = pc.x - pa.x, p2y = pc.y - pa.y;
    const float t1x = (b.uv.x - a.uv.x) * texels.x, t1y = (b.uv.y - a.uv.y) * texels.y;
    const float t2x = (c.uv.x - a.uv.x) * texels.x, t2y = (c.uv.y - a.uv.y) * texels.y;
    const float det = t1x * t2y - t2x * t1y;
    if (std::abs(det) < 1e-6f)
        return false;
    const float m00 = (p1x * t2y - p2x * t1y) / det;
    const float m01 = (p2x * t1x - p1x * t2x) / det;
    const float m10 = (p1y * t2y - p2y * t1y) / det;
    const float m11 = (p2y * t1x - p1y * t2x) / det;
    constexpr float kSlack = 1e-3f;
    const auto isUnit = [](float v) { return std::abs(std::abs(v) - 1.0f) < kSlack; };
    const auto isZero = [](float v) { return std::abs(v) < kSlack; };
    return (isUnit(m00) && isUnit(m11) && isZero(m01) && isZero(m10)) ||
           (isZero(m00) && isZero(m11) && isUnit(m01) && isUnit(m10));
}

SDL_ScaleMode GeometryRenderer::scaleFor(SDL_Texture* texture, const engine::Vertex& a,
                                         const engine::Vertex& b, const engine::Vertex& c) const {
    if (texture == nullptr || scaleMode_ == SDL_ScaleModeNearest)
        return scaleMode_;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const SDL_FPoint texels{static_cast<float>(w), static_cast<float>(h)};
    return isOneToOne(texels, a, b, c) ? SDL_ScaleModeNearest : scaleMode_;
}

void GeometryRenderer::appendTriangles(SDL_Texture* texture,
                                       std::span<const engine::Vertex> vertices,
                                       std::span<const uint16_t> indices, engine::BlendMode blend,
                                       std::optional<SDL_ScaleMode> scale) {
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const SDL_ScaleMode mode =
            scale ? *scale
                  : scaleFor(texture, vertices[indices[i]], vertices[indices[i + 1]],
                             vertices[indices[i + 2]]);
        if (texture != batchTexture_ || blend != batchBlend_ || mode != batchScale_) {
            closeBatch();
            batchTexture_ = texture;
            batchBlend_ = blend;
            batchScale_ = mode;
        }
        for (size_t k = i; k < i + 3; ++k) {
            const engine::Vertex& v = vertices[indices[k]];
            // SDL refuses a whole submission when one coordinate strays outside 0..1, and
            // coordinates mapped onto a trimmed picture's stored pixels land a rounding error
            // past its edge.
            const SDL_FPoint uv{std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
            batchVertices_.push_back(SDL_Vertex{
                toPixels(v.position), SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a}, uv});
            batchIndices_.push_back(static_cast<int>(batchVertices_.size()) - 1);
        }
    }
}

void GeometryRenderer::flush() {
    closeBatch();
    if (pendingClear_) {
        // Drawn before the frame's end: this frame is drawn whole.
        clearNow();
        if (drawingSmaller_)
            content_[nextSmaller_].known = false;
    }
    for (size_t i = 0; i < heldCount_; ++i)
        submit(held_[i]);
    heldCount_ = 0;
}

void GeometryRenderer::closeBatch() {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        return;
    }
    if (heldCount_ == held_.size())
        held_.emplace_back();
    Batch& batch = held_[heldCount_++];
    batch.texture = batchTexture_;
    batch.blend = batchBlend_;
    batch.scale = batchScale_;
    batch.vertices.swap(batchVertices_);
    batch.indices.swap(batchIndices_);
    batchVertices_.clear();
    batchIndices_.clear();
    if (drawingSmaller_ && pendingClear_)
        record(batch, frameTriangles_);  // as asked for, before a later opaque one cuts it
    if (copyRectangles_)
        flush();  // drawn at once: rectangle copies go straight to the renderer between batches
    else if (const std::optional<PixelRect> hole = coveredPixels(batch))
        cutFromHeld(*hole);
}

void GeometryRenderer::submit(const Batch& batch) {
    if (batch.indices.empty())
        return;
    if (batch.texture != nullptr) {
        // Changing a texture's filtering while earlier draws still use it makes the GL
        // rasterizer finish them first: only a real change is made.
        SDL_ScaleMode current = batch.scale;
        SDL_GetTextureScaleMode(batch.texture, &current);
        if (current != batch.scale)
            SDL_SetTextureScaleMode(batch.texture, batch.scale);
        SDL_SetTextureBlendMode(batch.texture, toSdl(batch.blend));
        SDL_SetTextureColorMod(batch.texture, 255, 255, 255);  // vertex colours tint instead
        SDL_SetTextureAlphaMod(batch.texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_.get(), toSdl(batch.blend));
    }
    if (SDL_RenderGeometry(renderer_.get(), batch.texture, batch.vertices.data(),
                           static_cast<int>(batch.vertices.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size())) != 0 &&
        !refusalSaid_) {
        refusalSaid_ = true;
        engine::log("sdl", "a draw was refused: %s", SDL_GetError());
    }
    ++drawCalls_;
}

namespace {

// The pixel box of a quad given as two triangles over four distinct corners, when it is an
// upright rectangle whose colour and texture coordinates follow its axes (u along x and v
// along y): then any part of it can be drawn on its own, sampling where the whole would.
struct UprightQuad {
    float x0, y0, x1, y1;
    SDL_FPoint uv0, uv1;  // at (x0, y0) and (x1, y1)
    SDL_Color color;
};

std::optional<UprightQuad> uprightQuad(const SDL_Vertex* v, const int* indices) {
    // Batches repeat shared corners: corners are told apart by what they hold.
    const auto same = [&](int a, int b) {
        return std::memcmp(&v[a], &v[b], sizeof(SDL_Vertex)) == 0;
    };
    std::array<int, 4> corners{};
    size_t count = 0;
    for (int k = 0; k < 6; ++k) {
        if (std::any_of(corners.begin(), corners.begin() + count,
                        [&](int c) { return same(c, indices[k]); }))
            continue;
        if (count == 4)
            return std::nullopt;
        corners[count++] = indices[k];
    }
    if (count != 4)
        return std::nullopt;
    UprightQuad q{v[corners[0]].position.x,
                  v[corners[0]].position.y,
                  v[corners[0]].position.x,
                  v[corners[0]].position.y,
                  {},
                  {},
                  v[corners[0]].color};
    for (const int c : corners) {
        q.x0 = std::min(q.x0, v[c].position.x);
        q.x1 = std::max(q.x1, v[c].position.x);
        q.y0 = std::min(q.y0, v[c].position.y);
        q.y1 = std::max(q.y1, v[c].position.y);
    }
    if (!(q.x1 > q.x0 && q.y1 > q.y0))
        return std::nullopt;
    int seen = 0;
    for (const int c : corners) {
        const SDL_Vertex& p = v[c];
        const bool right = p.position.x == q.x1;
        const bool bottom = p.position.y == q.y1;
        if ((!right && p.position.x != q.x0) || (!bottom && p.position.y != q.y0))
            return std::nullopt;
        if (std::memcmp(&p.color, &q.color, sizeof(SDL_Color)) != 0)
            return std::nullopt;
        seen |= 1 << ((bottom ? 2 : 0) + (right ? 1 : 0));
    }
    if (seen != 0xf)
        return std::nullopt;
    // u must be the same down each side and v the same along each edge.
    float u[2] = {0, 0};
    float vv[2] = {0, 0};
    bool haveU[2] = {false, false};
    bool haveV[2] = {false, false};
    for (const int c : corners) {
        const SDL_Vertex& p = v[c];
        const int xi = p.position.x == q.x1 ? 1 : 0;
        const int yi = p.position.y == q.y1 ? 1 : 0;
        if ((haveU[xi] && u[xi] != p.tex_coord.x) || (haveV[yi] && vv[yi] != p.tex_coord.y))
            return std::nullopt;
        u[xi] = p.tex_coord.x;
        vv[yi] = p.tex_coord.y;
        haveU[xi] = haveV[yi] = true;
    }
    // The two triangles leave out opposite corners, so they tile the quad.
    int leftOut[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int used = 0;
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& p = v[indices[t * 3 + k]];
            used |= 1 << ((p.position.y == q.y1 ? 2 : 0) + (p.position.x == q.x1 ? 1 : 0));
        }
        if (__builtin_popcount(used) != 3)
            return std::nullopt;
        leftOut[t] = __builtin_ctz(~used & 0xf);
    }
    if ((leftOut[0] ^ leftOut[1]) != 3)
        return std::nullopt;
    q.uv0 = {u[0], vv[0]};
    q.uv1 = {u[1], vv[1]};
    return q;
}

}  // namespace

// An unblended upright rectangle hides every pixel whose centre it covers: those of them
// strictly inside it, in whole pixels.
std::optional<PixelRect> GeometryRenderer::coveredPixels(const Batch& batch) {
    if (batch.blend != engine::BlendMode::OPAQUE || batch.indices.size() != 6)
        return std::nullopt;
    const std::optional<UprightQuad> q = uprightQuad(batch.vertices.data(), batch.indices.data());
    if (!q || q->color.a != 255)
        return std::nullopt;
    const PixelRect hole{
        static_cast<int>(std::floor(q->x0)) + 1, static_cast<int>(std::floor(q->y0)) + 1,
        static_cast<int>(std::ceil(q->x1)) - 1, static_cast<int>(std::ceil(q->y1)) - 1};
    if (hole.right <= hole.left || hole.bottom <= hole.top)
        return std::nullopt;
    return hole;
}

// What the held batches would draw inside `hole` is drawn over unblended before anyone sees
// it: large upright quads drawn earlier are cut around it, so those pixels cost nothing.
void GeometryRenderer::cutFromHeld(PixelRect hole) {
    constexpr float kWorthCutting = 64.0f * 64.0f;
    const auto hx0 = static_cast<float>(hole.left), hx1 = static_cast<float>(hole.right);
    const auto hy0 = static_cast<float>(hole.top), hy1 = static_cast<float>(hole.bottom);
    for (size_t b = 0; b + 1 < heldCount_; ++b) {
        Batch& batch = held_[b];
        if (batch.indices.size() % 6 != 0)
            continue;
        cutVertices_.clear();
        cutIndices_.clear();
        bool cut = false;
        for (size_t i = 0; i < batch.indices.size(); i += 6) {
            const int* const quad = batch.indices.data() + i;
            const std::optional<UprightQuad> q = uprightQuad(batch.vertices.data(), quad);
            const float ox0 = q ? std::max(q->x0, hx0) : 0, ox1 = q ? std::min(q->x1, hx1) : 0;
            const float oy0 = q ? std::max(q->y0, hy0) : 0, oy1 = q ? std::min(q->y1, hy1) : 0;
            if (!q || ox1 <= ox0 || oy1 <= oy0 || (ox1 - ox0) * (oy1 - oy0) < kWorthCutting) {
                for (int k = 0; k < 6; ++k) {
                    cutVertices_.push_back(batch.vertices[static_cast<size_t>(quad[k])]);
                    cutIndices_.push_back(static_cast<int>(cutVertices_.size()) - 1);
                }
                continue;
            }
            cut = true;
            const auto at = [&](float x, float y) {
                const float s = (x - q->x0) / (q->x1 - q->x0);
                const float t = (y - q->y0) / (q->y1 - q->y0);
                SDL_FPoint uv{q->uv0.x + (q->uv1.x - q->uv0.x) * s,
                              q->uv0.y + (q->uv1.y - q->uv0.y) * t};
                // The quad's own edges keep its own coordinates exactly.
                if (x == q->x0)
                    uv.x = q->uv0.x;
                if (x == q->x1)
                    uv.x = q->uv1.x;
                if (y == q->y0)
                    uv.y = q->uv0.y;
                if (y == q->y1)
                    uv.y = q->uv1.y;
                return SDL_Vertex{{x, y}, q->color, uv};
            };
            const auto piece = [&](float x0, float y0, float x1, float y1) {
                if (!(x1 > x0 && y1 > y0))
                    return;
                const int first = static_cast<int>(cutVertices_.size());
                cutVertices_.push_back(at(x0, y0));
                cutVertices_.push_back(at(x1, y0));
                cutVertices_.push_back(at(x0, y1));
                cutVertices_.push_back(at(x1, y1));
                for (const int k : {0, 1, 2, 2, 1, 3})
                    cutIndices_.push_back(first + k);
            };
            piece(q->x0, q->y0, q->x1, oy0);  // above the hole
            piece(q->x0, oy1, q->x1, q->y1);  // below
            piece(q->x0, oy0, ox0, oy1);      // left of it
            piece(ox1, oy0, q->x1, oy1);      // right of it
        }
        if (cut) {
            batch.vertices.swap(cutVertices_);
            batch.indices.swap(cutIndices_);
        }
    }
}

// Two triangles covering an axis-aligned rectangle, one colour, texture coordinates following
// the axes: one rectangle copy (mirrored when the coordinates run backwards).
bool GeometryRenderer::copiedAsRectangle(SDL_Texture* texture,
                                         std::span<const engine::Vertex> vertices,
                                         std::span<const uint16_t> indices, engine::BlendMode blend,
                                         const engine::Rect* shown) {
    if (vertices.size() != 4 || indices.size() != 6)
        return false;
    std::array<SDL_FPoint, 4> p{};
    for (size_t i = 0; i < 4; ++i)
        p[i] = toPixels(vertices[i].position);
    const float left = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float top = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (!(right > left && bottom > top))
        return false;

    // Corner bits: 1 = right edge, 2 = bottom edge. Texture coordinates must follow the box's
    // edges: u along x and v along y, or (a quarter turn) u along y and v along x.
    std::array<int, 4> corner{};
    int cornersSeen = 0;
    const engine::Color4B colour = vertices[0].color;
    for (size_t i = 0; i < 4; ++i) {
        const bool isLeft = p[i].x == left;
        const bool isTop = p[i].y == top;
        if (!isLeft && p[i].x != right)
            return false;
        if (!isTop && p[i].y != bottom)
            return false;
        if (!(vertices[i].color == colour))
            return false;
        corner[i] = (isLeft ? 0 : 1) | ((isTop ? 0 : 1) << 1);
        cornersSeen |= 1 << corner[i];
    }
    // u[e] and v[e]: the coordinate on each side e (0 = low, 1 = high) of the edge it follows.
    const auto follows = [&](bool turned, float(&u)[2], float(&v)[2]) {
        bool seenU[2] = {false, false};
        bool seenV[2] = {false, false};
        for (size_t i = 0; i < 4; ++i) {
            const int xi = corner[i] & 1;
            const int yi = corner[i] >> 1;
            const int ui = turned ? yi : xi;
            const int vi = turned ? xi : yi;
            if ((seenU[ui] && u[ui] != vertices[i].uv.x) ||
                (seenV[vi] && v[vi] != vertices[i].uv.y)) {
                return false;
            }
            u[ui] = vertices[i].uv.x;
            v[vi] = vertices[i].uv.y;
            seenU[ui] = seenV[vi] = true;
        }
        return true;
    };
    float u[2] = {0, 0};
    float v[2] = {0, 0};
    bool quarterTurn = false;
    if (!follows(false, u, v)) {
        quarterTurn = true;
        if (!follows(true, u, v))
            return false;
    }
    if (cornersSeen != 0xf)
        return false;
    // Each triangle leaves out one corner; opposite left-out corners mean the halves tile it.
    int leftOut[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int used = 0;
        for (int k = 0; k < 3; ++k) {
            const uint16_t index = indices[t * 3 + k];
            if (index >= 4)
                return false;
            used |= 1 << corner[index];
        }
        if (__builtin_popcount(used) != 3)
            return false;
        leftOut[t] = __builtin_ctz(~used & 0xf);
    }
    if ((leftOut[0] ^ leftOut[1]) != 3)
        return false;

    flush();
    SDL_FRect destination{left, top, right - left, bottom - top};
    if (texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_.get(), toSdl(blend));
        SDL_SetRenderDrawColor(renderer_.get(), colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(renderer_.get(), &destination);
        ++drawCalls_;
        return true;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    // Turned a quarter clockwise, the picture's left column runs along the box's top and its top
    // row along the box's right side; flips pick the other ends.
    const int flip =
        quarterTurn
            ? ((u[0] > u[1] ? SDL_FLIP_HORIZONTAL : 0) | (v[1] > v[0] ? SDL_FLIP_VERTICAL : 0))
            : ((u[0] > u[1] ? SDL_FLIP_HORIZONTAL : 0) | (v[0] > v[1] ? SDL_FLIP_VERTICAL : 0));
    const float u0 = std::min(u[0], u[1]) * width;
    const float u1 = std::max(u[0], u[1]) * width;
    const float v0 = std::min(v[0], v[1]) * height;
    const float v1 = std::max(v[0], v[1]) * height;
    SDL_Rect source{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                    static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    if (shown != nullptr && flip == 0 && blend != engine::BlendMode::OPAQUE &&
        !keptToShown(source, destination, *shown))
        return true;
    if (source.w <= 0 || source.h <= 0)
        return true;  // nothing of the picture is shown
    SDL_SetTextureBlendMode(texture, toSdl(blend));
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    if (quarterTurn) {
        // The copy is turned about its centre, so it starts as the box turned back.
        const float cx = (left + right) * 0.5f;
        const float cy = (top + bottom) * 0.5f;
        const float w = bottom - top;
        const float h = right - left;
        const SDL_FRect unturned{cx - w * 0.5f, cy - h * 0.5f, w, h};
        SDL_RenderCopyExF(renderer_.get(), texture, &source, &unturned, 90.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    } else if (flip == 0) {
        SDL_RenderCopyF(renderer_.get(), texture, &source, &destination);
    } else {
        SDL_RenderCopyExF(renderer_.get(), texture, &source, &destination, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    ++drawCalls_;
    return true;
}

void GeometryRenderer::endFrame() {
    if (discarding_)
        return;
    closeBatch();
    if (drawingSmaller_ && pendingClear_)
        drawSmallerFrame();
    flush();
    if (drawingSmaller_) {
        // The copy up draws on the output: the last frame is shown first. Till now the
        // rasterizer copied it up while this frame was being worked out.
        if (beforeDrawingOnOutput_)
            beforeDrawingOnOutput_();
        drawingSmaller_ = false;
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        copyUp();
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        scaleX_ = static_cast<float>(width) / engine::kDesignWidth;
        scaleY_ = static_cast<float>(height) / engine::kDesignHeight;
        targetHeight_ = static_cast<float>(height);
    }
    inFrame_ = false;
    SDL_RenderFlush(renderer_.get());
}

// Where the output still shows the frame before, only what differs from it is copied, in one
// draw. Each part's quad takes the texels the whole output's quad would: texture coordinates
// in proportion, the quad nudged a little so no pixel samples exactly on a texel's edge, where
// the rounding of one quad and another could tip it either way.
void GeometryRenderer::copyUp() {
    copied_.copiedUp = true;
    const auto [w, h, outputWidth, outputHeight] = keptSize_;
    const PixelRect whole{0, 0, outputWidth, outputHeight};
    const std::span<const PixelRect> parts =
        copied_.changed ? std::span<const PixelRect>(*copied_.changed) : std::span(&whole, 1);
    if (parts.empty() || w <= 0 || h <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return;
    constexpr float kNudge = 1.0f / 64;  // of a pixel: far within one, far past rounding
    const auto along = [](int pixel, int to) { return float(pixel) / float(to); };
    copyVertices_.clear();
    copyIndices_.clear();
    const SDL_Color white{255, 255, 255, 255};
    for (const PixelRect& p : parts) {
        const int first = static_cast<int>(copyVertices_.size());
        for (const auto& [x, y] : {std::pair{p.left, p.top}, std::pair{p.right, p.top},
                                   std::pair{p.right, p.bottom}, std::pair{p.left, p.bottom}}) {
            copyVertices_.push_back({{float(x) - kNudge, float(y) - kNudge},
                                     white,
                                     {along(x, outputWidth), along(y, outputHeight)}});
        }
        copyIndices_.insert(copyIndices_.end(),
                            {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    SDL_RenderGeometry(renderer_.get(), smaller_[nextSmaller_].get(), copyVertices_.data(),
                       static_cast<int>(copyVertices_.size()), copyIndices_.data(),
                       static_cast<int>(copyIndices_.size()));
}

// The output shows the other target's frame, copied up; this frame differs from it where their
// triangles do.
void GeometryRenderer::findChangedOutput(const TargetContent& shown, int width, int height) {
    if (!copiesChangesOnly_ || !outputKept_ || otherSize_ || !shown.known ||
        shown.clear != *pendingClear_)
        return;
    const std::optional<std::vector<PixelRect>> parts =
        changedParts(shown.triangles, frameTriangles_, width, height);
    if (!parts)
        return;
    copied_.changed = partsOnOutput(*parts, width, height, keptSize_[2], keptSize_[3]);
}

void GeometryRenderer::record(const Batch& batch, std::vector<DrawnTriangle>& into) {
    for (size_t i = 0; i + 3 <= batch.indices.size(); i += 3) {
        DrawnTriangle& t = into.emplace_back();
        t.texture = batch.texture;
        t.blend = batch.blend;
        t.scale = batch.scale;
        for (size_t k = 0; k < 3; ++k)
            t.corners[k] = batch.vertices[static_cast<size_t>(batch.indices[i + k])];
    }
}

// Most frames move a few things: the target keeps the last frame drawn into it and only the
// parts whose triangles differ are cleared and drawn again. Triangles are compared as asked
// for: where an opaque rectangle moves, what it cut out of the pictures under it changes, but
// not what they show around it. They are drawn as cut: what it hides costs nothing.
void GeometryRenderer::drawSmallerFrame() {
    TargetContent& content = content_[nextSmaller_];
    const engine::Color4B clear = *pendingClear_;
    const int w = static_cast<int>(lastDrawn_.width);  // the target's size
    const int h = static_cast<int>(lastDrawn_.height);
    findChangedOutput(content_[nextSmaller_ ^ 1], w, h);
    std::optional<std::vector<PixelRect>> parts;
    if (content.known && content.clear == clear)
        parts = changedParts(content.triangles, frameTriangles_, w, h);
    if (parts) {
        pendingClear_.reset();
        cutTriangles_.clear();
        for (size_t b = 0; b < heldCount_; ++b)
            record(held_[b], cutTriangles_);
        cutReach_.clear();
        for (const DrawnTriangle& t : cutTriangles_)
            cutReach_.push_back(reachOf(t, w, h));
        drawWithin(*parts, clear);
        heldCount_ = 0;
        lastRedrawnShare_ = areaOf(*parts) / (double(w) * h);
    } else {
        clearNow();  // and the caller's flush draws it all
        lastRedrawnShare_ = 1.0;
    }
    content.triangles.swap(frameTriangles_);
    content.clear = clear;
    content.known = true;
}

// Each box is cleared, then every triangle that reaches into it is drawn cut to it, in the
// frame's order; boxes don't overlap, so one pass over the triangles draws them all.
void GeometryRenderer::drawWithin(const std::vector<PixelRect>& boxes, engine::Color4B clear) {
    const auto send = [&] {
        submit(within_);
        within_.vertices.clear();
        within_.indices.clear();
    };
    DrawnTriangle run;  // what the triangles being gathered are drawn with
    const auto take = [&](const DrawnTriangle& t) {
        if (!within_.indices.empty() && !t.sameState(run))
            send();
        run = t;
        within_.texture = t.texture;
        within_.blend = t.blend;
        within_.scale = t.scale;
    };
    const auto addPolygon = [&](const ClippedPolygon& polygon) {
        const int first = static_cast<int>(within_.vertices.size());
        within_.vertices.insert(within_.vertices.end(), polygon.corners.begin(),
                                polygon.corners.begin() + polygon.count);
        for (int k = 1; k + 1 < polygon.count; ++k)
            within_.indices.insert(within_.indices.end(), {first, first + k, first + k + 1});
    };
    DrawnTriangle fill;
    fill.blend = engine::BlendMode::OPAQUE;
    take(fill);
    const SDL_Color colour{clear.r, clear.g, clear.b, clear.a};
    for (const PixelRect& box : boxes) {
        const auto x0 = float(box.left), x1 = float(box.right);
        const auto y0 = float(box.top), y1 = float(box.bottom);
        addPolygon(ClippedPolygon{
            {SDL_Vertex{{x0, y0}, colour, {0, 0}}, SDL_Vertex{{x1, y0}, colour, {0, 0}},
             SDL_Vertex{{x1, y1}, colour, {0, 0}}, SDL_Vertex{{x0, y1}, colour, {0, 0}}},
            4});
    }
    for (size_t i = 0; i < cutTriangles_.size(); ++i) {
        const DrawnTriangle& t = cutTriangles_[i];
        const PixelRect& reach = cutReach_[i];
        for (const PixelRect& box : boxes) {
            if (reach.right <= box.left || reach.left >= box.right || reach.bottom <= box.top ||
                reach.top >= box.bottom)
                continue;  // no pixel of the box
            const ClippedPolygon polygon = clipToBox(t, box);
            if (polygon.count < 3)
                continue;
            take(t);
            addPolygon(polygon);
        }
    }
    send();
}

engine::Image GeometryRenderer::readPixels() {
    flush();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    if (width <= 0 || height <= 0)
        return {};
    engine::Image image = takeRecycled();
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    if (target_ != nullptr && target_->format->format == SDL_PIXELFORMAT_BGRA32 &&
        target_->w == width && target_->h == height && !SDL_MUSTLOCK(target_.get())) {
        // The frame is drawn into our own surface: read straight from it.
        SDL_RenderFlush(renderer_.get());
        const auto* const rows = static_cast<const uint8_t*>(target_->pixels);
        for (int y = 0; y < height; ++y) {
            swapRedAndBlue(rows + size_t(target_->pitch) * y,
                           image.rgba.data() + size_t(width) * 4 * y, width);
        }
        return image;
    }
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             width * 4) != 0) {
        return {};
    }
    return image;
}

engine::TextureCache* GeometryRenderer::textureCache() const {
    if (textures_ != nullptr)
        return textures_;
    engine::Director* const director = engine::Director::getInstance();
    return director != nullptr ? &director->getTextureCache() : nullptr;
}

namespace {

Upload* uploadBy(const void* owner, const engine::Texture& texture) {
    auto* uploads = static_cast<Uploads*>(texture.backendHandle.get());
    if (uploads == nullptr)
        return nullptr;
    std::erase_if(uploads->entries, [](const Upload& u) { return u.graveyard.expired(); });
    for (Upload& u : uploads->entries) {
        if (u.owner == owner)
            return &u;
    }
    return nullptr;
}

}  // namespace

bool GeometryRenderer::keepsPixelsOf(const engine::Texture& texture) const {
    return uploadBy(graveyard_.get(), texture) != nullptr;
}

GeometryRenderer::Uploaded GeometryRenderer::uploaded(const engine::Texture& texture) {
    Upload* const mine = uploadBy(graveyard_.get(), texture);
    if (!texture.pixels) {
        // Let go after an upload: a file picture's pixels are what they were.
        if (mine != nullptr)
            return {mine->texture, mine->opaque, mine->uniform};
        engine::TextureCache* const cache = textureCache();
        // Decoding fills the texture's lazily loaded pixels; its identity is unchanged.
        if (cache == nullptr || !cache->ensurePixels(const_cast<engine::Texture&>(texture))) {
            return {};
        }
    }
    const engine::Image* const source = texture.pixels.get();
    if (source == nullptr || source->empty())
        return {};
    if (mine != nullptr && mine->source == source)
        return {mine->texture, mine->opaque, mine->uniform};

    SDL_Texture* const fresh = upload(texture, *source);
    if (fresh == nullptr)
        return {};
    // Rectangle copies keep their pictures whole and blended, as the software frames are.
    const std::optional<TexelRect> opaque =
        copyRectangles_ ? std::nullopt : opaqueInterior(*source, kOpaqueAreaWorthDrawing);
    const std::optional<UniformSurround> uniform =
        copyRectangles_ || opaque ? std::nullopt
                                  : uniformSurround(*source, kOpaqueAreaWorthDrawing);
    if (mine != nullptr) {
        flush();  // held batches may still draw with the old texture
        forgetTargetContents();
        SDL_DestroyTexture(mine->texture);
        mine->texture = fresh;
        mine->source = source;
        mine->opaque = opaque;
        mine->uniform = uniform;
    } else {
        auto* uploads = static_cast<Uploads*>(texture.backendHandle.get());
        if (uploads == nullptr) {
            auto made = std::make_shared<Uploads>();
            uploads = made.get();
            const_cast<engine::Texture&>(texture).backendHandle = std::move(made);
        }
        uploads->entries.push_back(
            Upload{graveyard_.get(), graveyard_, fresh, source, opaque, uniform});
    }
    // A software texture holds the pixels now; the engine's copy of a file picture goes, so
    // its memory takes the next pictures instead of fresh pages.
    if (target_ != nullptr && texture.isFromFile())
        const_cast<engine::Texture&>(texture).pixels.reset();
    return {fresh, opaque, uniform};
}

// BGRA bytes (ARGB8888 here) are what both SDL's software blitters and its GL backend take
// without converting. A renderer that draws whole pictures gets a trimmed one's pixels back at
// their place in it.
SDL_Texture* GeometryRenderer::upload(const engine::Texture& picture, const engine::Image& image) {
    if (image.rgba.size() < size_t(image.width) * image.height * 4)
        return nullptr;
    int width = image.width;
    int height = image.height;
    int left = 0;
    int top = 0;
    const engine::Size size = picture.getContentSize();
    const engine::Rect& at = picture.getStoredRect();
    if (wantsWholePictures() && !(at == engine::Rect{0, 0, size.width, size.height}) &&
        image.width == static_cast<int>(at.size.width) &&
        image.height == static_cast<int>(at.size.height)) {
        width = static_cast<int>(size.width);
        height = static_cast<int>(size.height);
        left = static_cast<int>(at.origin.x);
        top = static_cast<int>(at.origin.y);
    }
    // A software texture is written in place; a GL one would keep a second copy of a streaming
    // texture's pixels for good, so it is filled from one reused buffer instead.
    const bool inPlace = target_ != nullptr;
    SDL_Texture* const texture = SDL_CreateTexture(
        renderer_.get(), SDL_PIXELFORMAT_BGRA32,
        inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        // Larger than the renderer's textures go, for one: the picture is left out, said once.
        if (!refusalSaid_) {
            refusalSaid_ = true;
            engine::log("sdl", "picture %s (%dx%d) could not be uploaded: %s",
                        picture.getName().c_str(), width, height, SDL_GetError());
        }
        return nullptr;
    }
    void* pixels = nullptr;
    int pitch = width * 4;
    if (inPlace) {
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
    } else {
        scratch_.resize(size_t(pitch) * height);
        pixels = scratch_.data();
    }
    writePadded(image, static_cast<uint8_t*>(pixels), pitch, width, height, left, top);
    if (inPlace) {
        SDL_UnlockTexture(texture);
    } else {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
    }
    SDL_SetTextureScaleMode(texture, scaleMode_);
    return texture;
}

}  // namespace sdl
