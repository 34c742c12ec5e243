/*
 * Builds the geometry of a rectangle with optional rounded corners and partial fill, and tests
 * touches against the same shape. PopulateMesh picks an arc resolution, gets the points from
 * FilledShape and sends them out as a plain rectangle, a fan or a convex polygon. FilledShape
 * starts from Outline and either clips it with a half plane or rebuilds it as a radial sector.
 * HitTest repeats the fill and corner rules with direct arithmetic instead of the polygon, so a
 * change to either must be made in both.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIMeshBuilder.h"

namespace Engine {

ENGINE_REGISTER(Image, t) {
    t.Field("sprite", &Image::_sprite);
    t.Field("imageType", &Image::_type);
    t.Field("fillMethod", &Image::_fillMethod);
    t.Field("fillOrigin", &Image::_fillOrigin);
    t.Field("fillClockwise", &Image::_fillClockwise);
    t.Field("fillAmount", &Image::_fillAmount);
    t.Field("cornerRadius", &Image::_cornerRadius);
}

namespace {

constexpr float PI = 3.14159265358979f;

// Keeps the part of a convex polygon on the side of the line where dot(p, n) <= d.
std::vector<Vector2> ClipHalfPlane(const std::vector<Vector2>& poly, Vector2 n, float d) {
    std::vector<Vector2> out;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % count];
        // Signed distances from the line, scaled by the length of n; negative is the side that is
        // kept.
        float da = glm::dot(a, n) - d, db = glm::dot(b, n) - d;
        if (da <= 0) out.push_back(a);
        // Strict signs on both sides: a corner lying exactly on the line was already added above
        // and must not appear twice. With da = -2 and db = 6 the crossing is a quarter of the way
        // from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// The outline point in direction `angle` from `center`: the outline is star-shaped around the
// centre of its rectangle, so the ray meets it once.
Vector2 RayToOutline(const std::vector<Vector2>& outline, Vector2 center, float angle) {
    Vector2 dir{std::cos(angle), std::sin(angle)};
    float best = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i] - center, b = outline[(i + 1) % outline.size()] - center;
        Vector2 e = b - a;
        float den = dir.x * e.y - dir.y * e.x;
        // Skips edges parallel to the ray, and zero-length ones, which occur where two arcs meet
        // because the radius is half a side.
        if (std::abs(den) < 1e-9f) continue;
        float t = (a.x * e.y - a.y * e.x) / den;      // distance along the ray
        float u = (a.x * dir.y - a.y * dir.x) / den;  // position along the edge
        // The slack lets a ray through a corner hit at least one of its two edges despite
        // rounding; taking the largest distance merges a double hit.
        if (t >= 0 && u >= -1e-5f && u <= 1 + 1e-5f) best = std::max(best, t);
    }
    return center + dir * best;
}

// Brings an angle into 0 up to, but not including, a full turn: -PI / 2 becomes 3 * PI / 2.
float Wrap(float a) {
    while (a < 0)
        a += 2 * PI;
    while (a >= 2 * PI)
        a -= 2 * PI;
    return a;
}

}  // namespace

std::vector<Vector2> Image::Outline(const Rect& r, float radius, int segments) {
    if (radius <= 0 || segments < 1)
        return {{r.XMin(), r.YMin()}, {r.XMax(), r.YMin()}, {r.XMax(), r.YMax()}, {r.XMin(), r.YMax()}};
    std::vector<Vector2> points;
    const Vector2 centers[4] = {{r.XMax() - radius, r.YMin() + radius},
                                {r.XMax() - radius, r.YMax() - radius},
                                {r.XMin() + radius, r.YMax() - radius},
                                {r.XMin() + radius, r.YMin() + radius}};
    // Corners counter-clockwise from the lower right; each arc covers a quarter turn.
    for (int c = 0; c < 4; ++c) {
        float start = -0.5f * PI + float(c) * 0.5f * PI;
        // Both arc ends are included, so each corner adds segments + 1 points; the straight sides
        // arise between one arc's last point and the next one's first.
        for (int s = 0; s <= segments; ++s) {
            float a = start + 0.5f * PI * float(s) / float(segments);
            points.push_back(centers[c] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    return points;
}

float Image::EffectiveRadius(const Rect& rect) const {
    // A 100 x 40 rectangle limits the radius to 20; beyond that, opposite corner arcs would
    // overlap.
    float limit = 0.5f * std::min(std::abs(rect.width), std::abs(rect.height));
    return std::min(_cornerRadius, limit);
}

std::vector<Vector2> Image::FilledShape(const Rect& rect, int segments) const {
    std::vector<Vector2> shape = Outline(rect, EffectiveRadius(rect), segments);
    if (_type != ImageType::Filled || _fillAmount >= 1.0f) return shape;
    // An empty shape, which PopulateMesh drops by its point count.
    if (_fillAmount <= 0.0f) return {};
    switch (_fillMethod) {
        case FillMethod::Horizontal: {
            // For x from 0 to 200 and an amount of 0.25, origin 0 keeps x <= 50. Origin 1 cuts at
            // 150 and negates both normal and distance to keep x >= 150. Values other than 1 act
            // as 0.
            float cut = rect.XMin() + rect.width * (_fillOrigin == 1 ? 1.0f - _fillAmount : _fillAmount);
            return _fillOrigin == 1 ? ClipHalfPlane(shape, {-1, 0}, -cut) : ClipHalfPlane(shape, {1, 0}, cut);
        }
        case FillMethod::Vertical: {
            float cut = rect.YMin() + rect.height * (_fillOrigin == 1 ? 1.0f - _fillAmount : _fillAmount);
            return _fillOrigin == 1 ? ClipHalfPlane(shape, {0, -1}, -cut) : ClipHalfPlane(shape, {0, 1}, cut);
        }
        case FillMethod::Radial360: {
            // Walk the outline's points counter-clockwise from `from` to `to` (radians), bounded by
            // the rays at both ends, and close at the centre.
            Vector2 center = rect.Center();
            static constexpr float ORIGIN_ANGLE[4] = {-0.5f * PI, 0.0f, 0.5f * PI, PI};
            // SetFillOrigin stores any integer, so the clamp keeps the index inside the table.
            float origin = ORIGIN_ANGLE[std::clamp(_fillOrigin, 0, 3)];
            float sweep = 2 * PI * _fillAmount;
            // The walk is counter-clockwise either way; a clockwise fill just ends at the origin
            // instead of starting there. A quarter from the bottom runs from -PI to -PI / 2, the
            // lower left.
            float from = _fillClockwise ? origin - sweep : origin;
            float to = from + sweep;
            std::vector<Vector2> fan{center, RayToOutline(shape, center, from)};
            std::vector<std::pair<float, Vector2>> inside;
            for (const Vector2& p : shape) {
                // Angles are taken relative to `from`, so a sector crossing the -PI / PI seam of
                // atan2 still sorts in one run.
                float rel = Wrap(std::atan2(p.y - center.y, p.x - center.x) - from);
                // The margin drops corners that coincide with the two end rays, whose points are
                // added separately.
                if (rel > 1e-5f && rel < sweep - 1e-5f) inside.emplace_back(rel, p);
            }
            // The outline starts at the lower right corner, not at `from`, so its points need
            // ordering by angle.
            std::sort(inside.begin(), inside.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [rel, p] : inside)
                fan.push_back(p);
            fan.push_back(RayToOutline(shape, center, to));
            return fan;
        }
    }
    return shape;
}

void Image::PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    mesh.SetTexture(_sprite.Get());
    const float ppu = mesh.PixelsPerUnit();
    // A radius of 20 at 2 pixels per unit gives 20.9, so 21 steps per corner.
    const float radius = EffectiveRadius(rect);
    // Arc steps about three pixels long on screen: smooth under the one-pixel feather.
    int segments = radius > 0 ? std::clamp(int(std::ceil(radius * ppu * 0.5f * PI / 3.0f)), 2, 24) : 0;
    const Rect uv{0, 0, 1, 1};
    const Color& color = GetColor();
    // False at a full amount, because FilledShape then returns the bare outline and shape[0] is
    // not the centre.
    bool radial = _type == ImageType::Filled && _fillMethod == FillMethod::Radial360 && _fillAmount < 1.0f;
    if (radius <= 0 && !(_type == ImageType::Filled && _fillAmount < 1.0f)) {
        mesh.AddRect(rect, uv, color);
        return;
    }
    std::vector<Vector2> shape = FilledShape(rect, segments);
    if (shape.size() < 3) return;
    if (radial) {
        // The sweep is not convex beyond half a turn: a fan from the centre.
        mesh.AddFan(shape[0], std::vector<Vector2>(shape.begin() + 1, shape.end()), rect, uv, color);
        return;
    }
    // Rounded edges get a one-pixel feather so the arcs do not stair-step.
    mesh.AddConvexPolygon(shape, rect, uv, color, radius > 0 ? 1.0f / ppu : 0.0f);
}

bool Image::HitTest(Vector2 p, const Rect& rect) const {
    if (!rect.Contains(p)) return false;
    if (_type == ImageType::Filled && _fillAmount < 1.0f) {
        if (_fillAmount <= 0.0f) return false;
        if (_fillMethod == FillMethod::Horizontal) {
            float t = (p.x - rect.XMin()) / rect.width;
            // At 0.25 from the far side, points with t below 0.75 miss.
            if (_fillOrigin == 1 ? t < 1.0f - _fillAmount : t > _fillAmount) return false;
        } else if (_fillMethod == FillMethod::Vertical) {
            float t = (p.y - rect.YMin()) / rect.height;
            if (_fillOrigin == 1 ? t < 1.0f - _fillAmount : t > _fillAmount) return false;
        } else {
            // Must match the table in FilledShape, or touches would be taken where nothing is
            // drawn.
            static constexpr float ORIGIN_ANGLE[4] = {-0.5f * PI, 0.0f, 0.5f * PI, PI};
            float origin = ORIGIN_ANGLE[std::clamp(_fillOrigin, 0, 3)];
            float sweep = 2 * PI * _fillAmount;
            float from = _fillClockwise ? origin - sweep : origin;
            Vector2 c = rect.Center();
            // Measures counter-clockwise from the sector's start, as FilledShape does.
            if (Wrap(std::atan2(p.y - c.y, p.x - c.x) - from) > sweep) return false;
        }
    }
    float r = EffectiveRadius(rect);
    if (r <= 0) return true;
    // Outside a corner's quarter circle counts as outside.
    Vector2 inner{std::clamp(p.x, rect.XMin() + r, rect.XMax() - r),
                  std::clamp(p.y, rect.YMin() + r, rect.YMax() - r)};
    // Zero in the middle and along one axis only beside a straight side, so only corner areas can
    // fail. With r = 10 and the corner at (0, 0), the point (2, 2) is (-8, -8) from (10, 10), and
    // 128 > 100 misses.
    Vector2 d = p - inner;
    return glm::dot(d, d) <= r * r;
}

}  // namespace Engine
