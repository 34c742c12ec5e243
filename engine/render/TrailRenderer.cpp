/*
 * Records where a moving object has been and turns those points into a ribbon facing the camera.
 * LateUpdate calls Sample, which drops expired points from `_points` and adds the current position
 * once it is far enough from the last one. BuildQuads works on a copy of that list and emits one
 * quad per segment.
 */
#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace Engine {

ENGINE_REGISTER(TrailRenderer, t) {
    t.Field("time", &TrailRenderer::_time);
    t.Field("startWidth", &TrailRenderer::_startWidth);
    t.Field("endWidth", &TrailRenderer::_endWidth);
    t.Field("startColor", &TrailRenderer::_startColor);
    t.Field("endColor", &TrailRenderer::_endColor);
    t.Field("minVertexDistance", &TrailRenderer::_minVertexDistance);
    t.Field("emitting", &TrailRenderer::_emitting);
}

const Material& TrailRenderer::DefaultMaterial() const {
    return Material::BuiltIn("Particle");
}

void TrailRenderer::LateUpdate() {
    Sample();
}

void TrailRenderer::Sample() {
    double now = Time::TimeSinceStart();
    std::erase_if(_points, [&](const Point& p) { return now - p.birth > double(_time); });
    if (!_emitting) return;
    Vector3 here = GetTransform().GetPosition();
    if (_points.empty() || glm::length(here - _points.back().position) >= _minVertexDistance)
        _points.push_back({here, now});
}

void TrailRenderer::BuildQuads(const Vector3& eye, const Vector3&, const Vector3& up,
                               std::vector<QuadVertex>& out) const {
    // A single recorded point is enough while emitting, because the object's present position can
    // serve as the second.
    if (_points.size() < 2 && !(_emitting && !_points.empty())) return;
    // Oldest to newest, then the object itself while emitting.
    std::vector<Point> line = _points;
    double now = Time::TimeSinceStart();
    if (_emitting && !line.empty()) {
        Vector3 here = GetTransform().GetPosition();
        // An object resting on its last point would add a segment without length or direction.
        if (glm::length(here - line.back().position) > 1e-5f) line.push_back({here, now});
    }
    if (line.size() < 2) return;
    auto widthAt = [&](double birth, float& width, Color& color) {
        // k is the point's age as a share of `_time`. With widths 0.3 to 0 and a point half
        // expired, k is 0.5 and the half width 0.075.
        float k = _time > 0 ? Math::Clamp01(float((now - birth) / double(_time))) : 1.0f;
        width = Math::Lerp(_startWidth, _endWidth, k) * 0.5f;
        color = Color::Lerp(_startColor, _endColor, k);
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vector3 a = line[i].position, b = line[i + 1].position;
        Vector3 along = b - a;
        Vector3 side = glm::cross(along, eye - a);
        float len = glm::length(side);
        // The cross product vanishes when the segment points straight at the eye; `up` then stands
        // in for the side.
        side = len > 1e-6f ? side / len : up;
        float wa, wb;
        Color ca, cb;
        widthAt(line[i].birth, wa, ca);
        widthAt(line[i + 1].birth, wb, cb);
        float u0 = float(i) / float(line.size() - 1), u1 = float(i + 1) / float(line.size() - 1);
        out.push_back({a - side * wa, {u0, 0}, ca});
        out.push_back({b - side * wb, {u1, 0}, cb});
        out.push_back({b + side * wb, {u1, 1}, cb});
        out.push_back({a + side * wa, {u0, 1}, ca});
    }
}

}  // namespace Engine
