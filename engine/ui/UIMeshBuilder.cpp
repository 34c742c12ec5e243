/*
 * Gathers the vertices and triangle indices of UI shapes in one pair of growing arrays. Each shape
 * notes the vertex count before it adds its own points and offsets its indices by it, so many
 * shapes can share the arrays. Clear also drops the texture and the snap setting, which must then
 * be set again for the next mesh.
 */
#include "engine/ui/UIMeshBuilder.h"

#include <cmath>

namespace Engine {

namespace {
// Carries a point's fraction of bounds over to uv: x 25 in bounds 0 to 100 with uv 0.5 to 1 gives
// 0.625. A bounds side of zero length uses fraction 0 instead of dividing by it.
Vector2 MapUV(Vector2 p, const Rect& bounds, const Rect& uv) {
    Vector2 t{bounds.width != 0 ? (p.x - bounds.x) / bounds.width : 0.0f,
              bounds.height != 0 ? (p.y - bounds.y) / bounds.height : 0.0f};
    return uv.Min() + t * uv.Size();
}
}  // namespace

void UIMeshBuilder::Clear() {
    _vertices.clear();
    _indices.clear();
    _texture = nullptr;
    _snap = false;
}

uint32_t UIMeshBuilder::AddVertex(Vector2 position, Vector2 uv, const Color& color) {
    _vertices.push_back({position, uv, color});
    return uint32_t(_vertices.size() - 1);
}

void UIMeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
}

// The corners must run in order around the quad, since it is split along the diagonal from corner
// 0 to corner 2.
void UIMeshBuilder::AddQuad(const Vector2 positions[4], const Vector2 uvs[4], const Color& color) {
    uint32_t base = uint32_t(_vertices.size());
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({positions[i], uvs[i], color});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void UIMeshBuilder::AddRect(const Rect& r, const Rect& uv, const Color& color) {
    // Counter-clockwise from the lower left with y up; the texture corners below must keep the
    // same order.
    const Vector2 p[4] = {
        {r.XMin(), r.YMin()}, {r.XMax(), r.YMin()}, {r.XMax(), r.YMax()}, {r.XMin(), r.YMax()}};
    const Vector2 t[4] = {
        {uv.XMin(), uv.YMin()}, {uv.XMax(), uv.YMin()}, {uv.XMax(), uv.YMax()}, {uv.XMin(), uv.YMax()}};
    AddQuad(p, t, color);
}

// The points must be convex, because the fill is a fan from the first one, and counter-clockwise
// with y up, because the normals (e.y, -e.x) point outwards only then. Fewer than three points add
// nothing.
void UIMeshBuilder::AddConvexPolygon(const std::vector<Vector2>& points, const Rect& bounds,
                                     const Rect& uvRect, const Color& color, float feather) {
    const size_t n = points.size();
    if (n < 3) return;
    uint32_t base = uint32_t(_vertices.size());
    for (const Vector2& p : points)
        AddVertex(p, MapUV(p, bounds, uvRect), color);
    for (size_t i = 1; i + 1 < n; ++i)
        AddTriangle(base, base + uint32_t(i), base + uint32_t(i + 1));
    if (feather <= 0.0f) return;
    // Outer ring: each point pushed out along the mean of its two edge normals.
    uint32_t outer = uint32_t(_vertices.size());
    Color clear = color;
    clear.a = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        Vector2 prev = points[(i + n - 1) % n], cur = points[i], next = points[(i + 1) % n];
        Vector2 e0 = cur - prev, e1 = next - cur;
        // Repeated points make an edge of zero length, which gets a zero normal instead of a
        // division by zero.
        Vector2 n0 = glm::length(e0) > 1e-6f ? Vector2(e0.y, -e0.x) / glm::length(e0) : Vector2(0);
        Vector2 n1 = glm::length(e1) > 1e-6f ? Vector2(e1.y, -e1.x) / glm::length(e1) : Vector2(0);
        Vector2 dir = n0 + n1;
        float len = glm::length(dir);
        dir = len > 1e-6f ? dir / len : Vector2(0);
        // Keep the ring's width even at sharp corners (bounded).
        float cosHalf = glm::dot(dir, n1);
        // At a square corner cosHalf is about 0.707, so the point moves 1.414 times the feather,
        // one feather width away from each edge. The cap of 4 stops spikes at very sharp corners.
        float scale = cosHalf > 0.25f ? 1.0f / cosHalf : 4.0f;
        Vector2 p = cur + dir * feather * scale;
        // Uses the texture coordinate of the unmoved point, so the soft edge repeats the border's
        // texel and does not sample beyond it.
        AddVertex(p, MapUV(cur, bounds, uvRect), clear);
    }
    // Two triangles join each edge to the outer ring; the modulo links the last point back to the
    // first.
    for (size_t i = 0; i < n; ++i) {
        uint32_t a = base + uint32_t(i), b = base + uint32_t((i + 1) % n);
        uint32_t oa = outer + uint32_t(i), ob = outer + uint32_t((i + 1) % n);
        AddTriangle(a, oa, ob);
        AddTriangle(a, ob, b);
    }
}

// The fan is left open: n points give n - 1 triangles, so a caller that wants a full turn must
// repeat the first point at the end.
void UIMeshBuilder::AddFan(Vector2 center, const std::vector<Vector2>& points, const Rect& bounds,
                           const Rect& uvRect, const Color& color) {
    if (points.size() < 2) return;
    uint32_t c = AddVertex(center, MapUV(center, bounds, uvRect), color);
    uint32_t first = uint32_t(_vertices.size());
    for (const Vector2& p : points)
        AddVertex(p, MapUV(p, bounds, uvRect), color);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        AddTriangle(c, first + uint32_t(i), first + uint32_t(i + 1));
}

}  // namespace Engine
