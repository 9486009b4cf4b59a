/*
 * Turns a frame's draw calls into a shorter list of submissions. begin resets the shared vertex,
 * index and command arrays, and drawTriangles checks a call and splits it into quads or triangles.
 * addPiece then drops, cuts or appends each piece to the current command. submit finds where
 * visible drawing starts, has missing pixels decoded, and sends runs of like commands through
 * sendBatch. Commands hold plain texture pointers and offsets into the shared arrays, so textures
 * must live until submit, and begin must come before each frame's drawing.
 */
#include "draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/texture_cache.h"

namespace engine {

namespace {

// Twice the signed area of the triangle o, a, b; the sign follows the winding, so callers take the
// absolute value. For (0,0), (4,0), (0,3) it gives 12, an area of 6.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The area of a triangle inside an axis-aligned rectangle: the triangle clipped edge by edge.
float areaInside(const std::array<Vec2, 3>& triangle, const Rect& r) {
    const float minX = std::min({triangle[0].x, triangle[1].x, triangle[2].x});
    const float maxX = std::max({triangle[0].x, triangle[1].x, triangle[2].x});
    const float minY = std::min({triangle[0].y, triangle[1].y, triangle[2].y});
    const float maxY = std::max({triangle[0].y, triangle[1].y, triangle[2].y});
    // Bounding boxes that only touch the rectangle count as outside, which settles these cases
    // without clipping.
    if (maxX <= r.getMinX() || minX >= r.getMaxX() || maxY <= r.getMinY() || minY >= r.getMaxY())
        return 0.0f;
    if (minX >= r.getMinX() && maxX <= r.getMaxX() && minY >= r.getMinY() && maxY <= r.getMaxY()) {
        return std::abs(cross(triangle[0], triangle[1], triangle[2])) * 0.5f;
    }
    // A triangle clipped by four edges has at most seven corners.
    std::array<Vec2, 8> poly{triangle[0], triangle[1], triangle[2]};
    std::array<Vec2, 8> next{};
    size_t n = 3;
    // One pass against one edge: corners inside are kept, and each side that crosses the edge adds
    // its crossing point. It reads `poly` while filling `next`, so a corner is never overwritten
    // before it is used. With n at 0 the loop doesn't run, so the modulo never divides by zero.
    const auto clip = [&](auto inside, auto cut) {
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = poly[i];
            const Vec2 b = poly[(i + 1) % n];
            const bool ina = inside(a);
            const bool inb = inside(b);
            if (ina)
                next[m++] = a;
            if (ina != inb)
                next[m++] = cut(a, b);
        }
        poly = next;
        n = m;
    };
    const auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) {
            // The divisor is not zero: a cut is asked for only when a and b lie on different sides
            // of x.
            const float t = (x - a.x) / (b.x - a.x);
            return Vec2{x, a.y + t * (b.y - a.y)};
        };
    };
    const auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) {
            const float t = (y - a.y) / (b.y - a.y);
            return Vec2{a.x + t * (b.x - a.x), y};
        };
    };
    clip([&](Vec2 p) { return p.x >= r.getMinX(); }, atX(r.getMinX()));
    clip([&](Vec2 p) { return p.x <= r.getMaxX(); }, atX(r.getMaxX()));
    clip([&](Vec2 p) { return p.y >= r.getMinY(); }, atY(r.getMinY()));
    clip([&](Vec2 p) { return p.y <= r.getMaxY(); }, atY(r.getMaxY()));
    // A fan from corner 0 works because a clipped triangle stays convex; fewer than three corners
    // leave 0. The triangle (0,0), (4,0), (0,4) in a 2 by 2 rectangle at the origin sums to 8, an
    // area of 4.
    float twice = 0.0f;
    for (size_t i = 1; i + 1 < n; ++i)
        twice += cross(poly[0], poly[i], poly[i + 1]);
    return std::abs(twice) * 0.5f;
}

// The stored rectangle of a trimmed picture in texture coordinates of the whole picture; null
// for a picture that is stored whole.
std::optional<Rect> storedUv(const Texture* texture) {
    if (texture == nullptr)
        return std::nullopt;
    const Size size = texture->getContentSize();
    const Rect& s = texture->getStoredRect();
    if (size.width <= 0 || size.height <= 0 || s == Rect{0, 0, size.width, size.height})
        return std::nullopt;
    // A 100 by 50 picture that stores the 40 by 20 pixels at (10, 5) gives x 0.1, y 0.1, width 0.4
    // and height 0.4.
    return Rect{s.getMinX() / size.width, s.getMinY() / size.height, s.size.width / size.width,
                s.size.height / size.height};
}

// A quad whose texture coordinates form an axis-aligned rectangle and whose corners are that
// rectangle through one affine map (what sprites, bars and particles draw), cut down to the
// texture coordinates `keep`. Empty when nothing of it is kept; unchanged when it is not such a
// quad.
std::optional<std::array<Vertex, 4>> cutQuad(const std::array<Vertex, 4>& c, const Rect& keep) {
    float u0 = c[0].uv.x, u1 = u0, v0 = c[0].uv.y, v1 = v0;
    for (const Vertex& v : c) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
        v0 = std::min(v0, v.uv.y);
        v1 = std::max(v1, v.uv.y);
    }
    // Without an extent in both directions there is nothing to cut, and the divisions below would
    // be by zero.
    if (!(u1 > u0 && v1 > v0))
        return c;
    // The corners at (u0, v0), (u1, v0), (u0, v1) and (u1, v1), each exactly once.
    std::array<int, 4> at{-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        // Exact comparison is right here, since u0, u1, v0 and v1 are copies of corner values.
        const bool left = c[i].uv.x == u0;
        const bool top = c[i].uv.y == v0;
        if ((!left && c[i].uv.x != u1) || (!top && c[i].uv.y != v1))
            return c;
        // Bit 0 is set at u1 and bit 1 at v1, so the corner (u1, v1) lands in slot 3. A slot hit
        // twice means a repeated corner; four corners without a repeat fill all four slots.
        const int k = (left ? 0 : 1) | (top ? 0 : 2);
        if (at[k] >= 0)
            return c;
        at[k] = i;
    }
    const Vec2 p00 = c[at[0]].position;
    const Vec2 alongU = c[at[1]].position - p00;
    const Vec2 alongV = c[at[2]].position - p00;
    // An affine map fixes the fourth corner by the other three; the tolerance of 0.01 absorbs
    // rounding in the transformed positions.
    const Vec2 p11 = p00 + alongU + alongV;
    if (std::abs(p11.x - c[at[3]].position.x) > 0.01f ||
        std::abs(p11.y - c[at[3]].position.y) > 0.01f)
        return c;  // not a parallelogram
    const float nu0 = std::max(u0, keep.getMinX());
    const float nu1 = std::min(u1, keep.getMaxX());
    const float nv0 = std::max(v0, keep.getMinY());
    const float nv1 = std::min(v1, keep.getMaxY());
    if (!(nu1 > nu0 && nv1 > nv0))
        return std::nullopt;
    std::array<Vertex, 4> out = c;
    for (Vertex& v : out) {
        const Vec2 uv{v.uv.x == u0 ? nu0 : nu1, v.uv.y == v0 ? nv0 : nv1};
        if (uv == v.uv)
            continue;  // an uncut corner stays exactly where it was
        // The cut moves a corner by the same fraction as its texture coordinate. With u from 0 to
        // 1, a quad 200 wide and a kept range starting at 0.1, the left corners move 20 along U.
        // p00, alongU and alongV come from the input, so corners already moved don't affect later
        // ones.
        v.position = p00 + alongU * ((uv.x - u0) / (u1 - u0)) + alongV * ((uv.y - v0) / (v1 - v0));
        v.uv = uv;
    }
    return out;
}

// Triangles are measured one by one, so where two of them overlap the area counts twice.
double pieceArea(const std::array<Vertex, 4>& corners, std::span<const uint16_t> indices,
                 const Rect& frame) {
    double area = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        area += areaInside({corners[indices[i]].position, corners[indices[i + 1]].position,
                            corners[indices[i + 2]].position},
                           frame);
    }
    return area;
}

}  // namespace

// Target and textures are kept as pointers and must outlive the matching submit. newCall_ needs no
// reset, because drawTriangles sets it before adding a piece.
void DrawList::begin(Renderer& target, Size frame, bool plain, TextureCache* textures) {
    target_ = &target;
    textures_ = textures;
    frame_ = {0, 0, frame.width, frame.height};
    plain_ = plain;
    // Asked once a frame, so all pieces agree on whether texture coordinates span the whole
    // picture or its stored part.
    whole_ = target.wantsWholePictures();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

bool DrawList::shows(const Piece& piece) const {
    float minX = piece.corners[0].position.x, maxX = minX;
    float minY = piece.corners[0].position.y, maxY = minY;
    // The highest corner alpha decides, so a piece that fades out towards one side is kept.
    uint8_t alpha = 0;
    for (size_t i = 0; i < piece.cornerCount; ++i) {
        const Vertex& v = piece.corners[i];
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        alpha = std::max(alpha, v.color.a);
    }
    // Absolute values keep triangles of opposite winding from cancelling each other out.
    float area = 0.0f;
    for (size_t i = 0; i + 2 < piece.indexCount; i += 3) {
        area += std::abs(cross(piece.corners[piece.indices[i]].position,
                               piece.corners[piece.indices[i + 1]].position,
                               piece.corners[piece.indices[i + 2]].position));
    }
    // Invisible (both blend modes weigh the source by its alpha), flat, or off the frame.
    return alpha > 0 && area > 0.0f && maxX > frame_.getMinX() && minX < frame_.getMaxX() &&
           maxY > frame_.getMinY() && minY < frame_.getMaxY();
}

void DrawList::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, BlendMode blend) {
    if (vertices.empty() || indices.size() < 3)
        return;
    // One or two leftover indices at the end form no triangle and are ignored.
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // A bad index would read outside the call's vertices: the call draws nothing.
        if (indices[i] >= vertices.size())
            return;
    }
    // Quads (as sprites and particles send them) are taken whole, so they can shrink to what
    // their picture stores and a backend that copies rectangles still sees rectangles.
    const size_t step = whole % 6 == 0 ? 6 : 3;
    // The call's first kept piece must open a command. addPiece doesn't compare textures when it
    // joins, so without this a piece could land in a command with another call's texture.
    newCall_ = true;
    const std::optional<Rect> stored = storedUv(texture);
    for (size_t i = 0; i < whole; i += step) {
        Piece piece;
        std::array<uint16_t, 4> from{};
        bool split = false;
        // Renumbers the group's indices to corners of its own: 8, 9, 10, 8, 10, 11 become 0, 1, 2,
        // 0, 2, 3 with four corners. A fifth distinct vertex means the group is no quad. That
        // takes more than three indices, so a split group has six.
        for (size_t k = 0; k < step && !split; ++k) {
            const uint16_t index = indices[i + k];
            size_t corner = 0;
            while (corner < piece.cornerCount && from[corner] != index)
                ++corner;
            if (corner == piece.cornerCount) {
                if (corner == 4) {
                    split = true;  // two triangles of their own
                    break;
                }
                from[corner] = index;
                piece.corners[piece.cornerCount++] = vertices[index];
            }
            piece.indices[piece.indexCount++] = static_cast<uint16_t>(corner);
        }
        if (!split) {
            addPiece(texture, stored, blend, piece);
            continue;
        }
        for (size_t t = 0; t < 6; t += 3) {
            Piece triangle;
            for (size_t k = 0; k < 3; ++k) {
                triangle.corners[k] = vertices[indices[i + t + k]];
                triangle.indices[k] = static_cast<uint16_t>(k);
            }
            triangle.cornerCount = triangle.indexCount = 3;
            addPiece(texture, stored, blend, triangle);
        }
    }
}

void DrawList::addPiece(const Texture* texture, const std::optional<Rect>& stored, BlendMode blend,
                        const Piece& piece) {
    // What the piece shows: a quad of a trimmed picture only over the stored pixels.
    const Piece* shown = &piece;
    Piece cut;
    // A three-cornered piece is not cut; it keeps its full extent even where the picture stores
    // nothing.
    if (!plain_ && stored && piece.cornerCount == 4) {
        const auto corners = cutQuad(piece.corners, *stored);
        if (!corners)
            return;
        cut = piece;
        cut.corners = *corners;
        shown = &cut;
    }
    if (!plain_ && !shows(*shown))
        return;
    // A target that wants whole pictures gets the uncut piece, while visibility and fill still go
    // by the part that shows.
    const Piece& drawn = whole_ ? piece : *shown;
    // With alpha 255 at each corner and no transparent texels, alpha blending gives the source
    // colour, so the piece can overwrite instead. Other blend modes keep their mode because their
    // result depends on what lies beneath.
    const bool opaque =
        !plain_ && blend == BlendMode::ALPHA && (texture == nullptr || texture->isOpaque()) &&
        std::all_of(drawn.corners.begin(), drawn.corners.begin() + drawn.cornerCount,
                    [](const Vertex& v) { return v.color.a == 255; });
    const BlendMode mode = opaque ? BlendMode::OPAQUE : blend;

    // One command a call, while the mode and 16-bit indices allow.
    const bool joins = !newCall_ && commands_.back().blend == mode &&
                       commands_.back().vertexCount + drawn.cornerCount <= 65536u;
    if (!joins) {
        commands_.push_back({texture, mode, static_cast<uint32_t>(vertices_.size()), 0,
                             static_cast<uint32_t>(indices_.size()), 0, 0.0, false});
        newCall_ = false;
    }
    Command& command = commands_.back();
    // Indices count from the command's first vertex, so they must be written before vertexCount
    // grows. In a command that already holds one quad, local index 2 becomes 6.
    for (size_t i = 0; i < drawn.indexCount; ++i)
        indices_.push_back(static_cast<uint16_t>(command.vertexCount + drawn.indices[i]));
    for (size_t i = 0; i < drawn.cornerCount; ++i) {
        vertices_.push_back(drawn.corners[i]);
        if (stored && !whole_) {
            // Texture coordinates over the stored pixels only.
            Vec2& uv = vertices_.back().uv;
            // With a stored part from 0.1 to 0.5, u 0.1 becomes 0, 0.3 becomes 0.5 and 0.5 becomes
            // 1.
            uv = {(uv.x - stored->getMinX()) / stored->size.width,
                  (uv.y - stored->getMinY()) / stored->size.height};
        }
    }
    command.vertexCount += static_cast<uint32_t>(drawn.cornerCount);
    command.indexCount += static_cast<uint32_t>(drawn.indexCount);
    command.fill += pieceArea(shown->corners, {shown->indices.data(), shown->indexCount}, frame_);
    // Worked out again after each piece: a second quad brings the count to 8 and clears the flag.
    command.coversFrame =
        mode == BlendMode::OPAQUE && command.vertexCount == 4 && coversFrame(command);
}

// An axis-aligned quad, its two triangles tiling it, with the frame inside.
bool DrawList::coversFrame(const Command& c) const {
    if (c.vertexCount != 4 || c.indexCount != 6)
        return false;
    const Vertex* v = vertices_.data() + c.firstVertex;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    // A rotated quad has corners between the extremes and fails here, since its bounding box says
    // more than it covers.
    for (int i = 0; i < 4; ++i) {
        const bool onX = v[i].position.x == minX || v[i].position.x == maxX;
        const bool onY = v[i].position.y == minY || v[i].position.y == maxY;
        if (!onX || !onY)
            return false;
    }
    const uint16_t* k = indices_.data() + c.firstIndex;
    const float twice = std::abs(cross(v[k[0]].position, v[k[1]].position, v[k[2]].position)) +
                        std::abs(cross(v[k[3]].position, v[k[4]].position, v[k[5]].position));
    const float box = (maxX - minX) * (maxY - minY);
    return twice == 2.0f * box && minX <= frame_.getMinX() && maxX >= frame_.getMaxX() &&
           minY <= frame_.getMinY() && maxY >= frame_.getMaxY();
}

FrameFigures DrawList::submit() {
    FrameFigures figures;
    if (target_ == nullptr)
        return figures;
    // What the last opaque full-frame picture covers can't be seen.
    size_t from = 0;
    // Searching from the back finds the latest cover at once; without one, `from` stays 0 and
    // everything is sent.
    for (size_t i = commands_.size(); i > 0; --i) {
        if (commands_[i - 1].coversFrame) {
            from = i - 1;
            break;
        }
    }
    // Runs before the first send and only over commands that will be drawn, so hidden pictures
    // aren't decoded for nothing. A texture used by several commands can be listed more than once.
    if (textures_ != nullptr && target_->wantsPixels()) {
        undecoded_.clear();
        for (size_t i = from; i < commands_.size(); ++i) {
            const Texture* const texture = commands_[i].texture;
            if (texture != nullptr && texture->pixels == nullptr &&
                !target_->keepsPixelsOf(*texture))
                undecoded_.push_back(const_cast<Texture*>(texture));
        }
        textures_->ensurePixels(undecoded_);
    }
    // Runs one step past the end to send the last run; that test comes first, so no command beyond
    // the list is read. Textures A, A, B with one blend mode send commands 0 to 1, then command 2.
    // An empty list sends nothing.
    for (size_t i = from + 1; i <= commands_.size(); ++i) {
        if (i == commands_.size() || plain_ || commands_[i].texture != commands_[from].texture ||
            commands_[i].blend != commands_[from].blend) {
            sendBatch(from, i, figures);
            from = i;
        }
    }
    // A second submit without begin now returns empty figures. The commands stay, so pictures()
    // still works after sending.
    target_ = nullptr;
    const float screen = frame_.size.width * frame_.size.height;
    // Covered area becomes a number of screens: two full-frame pictures that both get sent give 2.
    figures.fill = screen > 0.0f ? figures.fill / screen : 0.0;
    return figures;
}

std::vector<std::shared_ptr<const Texture>> DrawList::pictures() const {
    std::vector<std::shared_ptr<const Texture>> kept;
    for (const Command& c : commands_) {
        if (c.texture == nullptr || std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
                return k.get() == c.texture;
            }))
            continue;
        // A texture not owned by a shared_ptr locks to null and is left out.
        if (auto owned = c.texture->weak_from_this().lock())
            kept.push_back(std::move(owned));
    }
    return kept;
}

void DrawList::sendBatch(size_t from, size_t to, FrameFigures& figures) {
    if (from >= to)
        return;
    for (size_t i = from; i < to; ++i)
        figures.fill += commands_[i].fill;
    const Command& first = commands_[from];
    const auto send = [&](std::span<const Vertex> v, std::span<const uint16_t> k) {
        target_->drawTriangles(first.texture, v, k, first.blend);
        ++figures.draws;
    };
    // A lone command goes straight from the shared arrays without copying, as its indices already
    // count from its own first vertex.
    if (to - from == 1) {
        send({vertices_.data() + first.firstVertex, first.vertexCount},
             {indices_.data() + first.firstIndex, first.indexCount});
        return;
    }
    // Joined up to what 16-bit indices reach.
    batchVertices_.clear();
    batchIndices_.clear();
    for (size_t i = from; i < to; ++i) {
        const Command& c = commands_[i];
        // Sends what is gathered before the next command would pass the limit. A single command
        // never exceeds 65536 vertices itself, so it fits an empty batch, and `base` below fits 16
        // bits.
        if (batchVertices_.size() + c.vertexCount > 65536u && !batchVertices_.empty()) {
            send(batchVertices_, batchIndices_);
            batchVertices_.clear();
            batchIndices_.clear();
        }
        const auto base = static_cast<uint16_t>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), vertices_.begin() + c.firstVertex,
                              vertices_.begin() + c.firstVertex + c.vertexCount);
        for (uint32_t k = 0; k < c.indexCount; ++k)
            batchIndices_.push_back(static_cast<uint16_t>(base + indices_[c.firstIndex + k]));
    }
    send(batchVertices_, batchIndices_);
}

}  // namespace engine
