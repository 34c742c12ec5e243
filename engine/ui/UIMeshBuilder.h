#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Rect.h"

namespace Engine {

class Texture;

// Geometry a Graphic produces, in its own rectangle's space (canvas units, relative to the
// pivot). The canvas then places it on screen, applies tint and group alpha and appends it to
// the frame's UI draw list. One texture per graphic.
class UIMeshBuilder {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };

    void Clear();
    uint32_t AddVertex(Vector2 position, Vector2 uv, const Color& color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners counter-clockwise from the lower left.
    void AddQuad(const Vector2 positions[4], const Vector2 uvs[4], const Color& color);
    void AddRect(const Rect& rect, const Rect& uvRect, const Color& color);
    // A convex polygon (counter-clockwise) as a fan; uvs map `bounds` onto `uvRect`. With a
    // feather, an outer ring fades to transparent over that width (edge anti-aliasing).
    void AddConvexPolygon(const std::vector<Vector2>& points, const Rect& bounds, const Rect& uvRect,
                          const Color& color, float feather = 0.0f);
    // A fan around `center` through `points` (an arc or boundary walked in order).
    void AddFan(Vector2 center, const std::vector<Vector2>& points, const Rect& bounds, const Rect& uvRect,
                const Color& color);

    void SetTexture(const Texture* texture) { _texture = texture; }
    const Texture* GetTexture() const { return _texture; }
    // Pixels per canvas unit where the graphic is drawn (for tessellation and feathering).
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float p) { _pixelsPerUnit = p > 0 ? p : 1.0f; }
    // Quads are snapped to whole pixels when placed (text).
    bool SnapQuadsToPixels() const { return _snap; }
    void SetSnapQuadsToPixels(bool v) { _snap = v; }

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    std::vector<Vertex>& MutableVertices() { return _vertices; }

private:
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    const Texture* _texture = nullptr;
    float _pixelsPerUnit = 1.0f;
    bool _snap = false;
};

}  // namespace Engine
