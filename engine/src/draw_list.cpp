#include "draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The area of a triangle inside an axis-aligned rectangle: the triangle clipped edge by edge.
float areaInside(const std::array<Vec2, 3>& triangle, const Rect& r) {
    const float minX = std::min({triangle[0].x, triangle[1].x, triangle[2].x});
    const float maxX = std::max({triangle[0].x, triangle[1].x, triangle[2].x});
    const float minY = std::min({triangle[0].y, triangle[1].y, triangle[2].y});
    const float maxY = std::max({triangle[0].y, triangle[1].y, triangle[2].y});
    if (maxX <= r.getMinX() || minX >= r.getMaxX() || maxY <= r.getMinY() || minY >= r.getMaxY())
        return 0.0f;
    if (minX >= r.getMinX() && maxX <= r.getMaxX() && minY >= r.getMinY() && maxY <= r.getMaxY()) {
        return std::abs(cross(triangle[0], triangle[1], triangle[2])) * 0.5f;
    }
    // A triangle clipped by four edges has at most seven corners.
    std::array<Vec2, 8> poly{triangle[0], triangle[1], triangle[2]};
    std::array<Vec2, 8> next{};
    size_t n = 3;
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
    float twice = 0.0f;
    for (size_t i = 1; i + 1 < n; ++i)
        twice += cross(poly[0], poly[i], poly[i + 1]);
    return std::abs(twice) * 0.5f;
}

}  // namespace

void DrawList::begin(Renderer& target, Size frame) {
    target_ = &target;
    frame_ = {0, 0, frame.width, frame.height};
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void DrawList::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, BlendMode blend) {
    if (vertices.empty() || indices.size() < 3)
        return;
    const auto firstVertex = static_cast<uint32_t>(vertices_.size());
    const auto firstIndex = static_cast<uint32_t>(indices_.size());
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // A bad index would read outside the call's vertices: the call draws nothing.
        if (indices[i] >= vertices.size()) {
            indices_.resize(firstIndex);
            return;
        }
        indices_.push_back(indices[i]);
    }
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    commands_.push_back({texture, blend, firstVertex, static_cast<uint32_t>(vertices.size()),
                         firstIndex, static_cast<uint32_t>(whole)});
}

double DrawList::coveredScreens(const Command& c) const {
    const float screen = frame_.size.width * frame_.size.height;
    if (screen <= 0.0f)
        return 0.0;
    double area = 0.0;
    for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
        const Vertex* v = vertices_.data() + c.firstVertex;
        const uint16_t* k = indices_.data() + c.firstIndex + i;
        area += areaInside({v[k[0]].position, v[k[1]].position, v[k[2]].position}, frame_);
    }
    return area / screen;
}

FrameFigures DrawList::submit() {
    FrameFigures figures;
    if (target_ == nullptr)
        return figures;
    for (size_t i = 0; i < commands_.size(); ++i)
        sendBatch(i, i + 1, figures);
    target_ = nullptr;
    return figures;
}

void DrawList::sendBatch(size_t from, size_t to, FrameFigures& figures) {
    if (from >= to)
        return;
    for (size_t i = from; i < to; ++i)
        figures.fill += coveredScreens(commands_[i]);
    const Command& first = commands_[from];
    const auto send = [&](std::span<const Vertex> v, std::span<const uint16_t> k) {
        target_->drawTriangles(first.texture, v, k, first.blend);
        ++figures.draws;
    };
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
