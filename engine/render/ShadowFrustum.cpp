/*
 * Fits an orthographic light-space box around the part of the camera's view that casters can
 * shadow, and builds the matrix that maps it to -1..1. Fit measures the view along the light,
 * marks the casters that matter in `keep`, intersects their outline with the view, then snaps the
 * result to whole texels. When it returns false, the matrix, texel size and depth from an earlier
 * fit stay as they were.
 */
#include "engine/render/ShadowFrustum.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Engine {

namespace {

struct Box2 {
    // Starts inside out, so a box nothing was added to counts as empty and the first Add sets all
    // four sides. An intersection of boxes that do not meet is inside out too.
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    void Add(float x, float y, float r = 0.0f) {
        x0 = std::min(x0, x - r);
        y0 = std::min(y0, y - r);
        x1 = std::max(x1, x + r);
        y1 = std::max(y1, y + r);
    }
    bool Empty() const { return x0 > x1 || y0 > y1; }
    bool Overlaps(const Box2& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The next of four steps per doubling at or above `v` (v > 0).
float StepUp(float v) {
    // For 10, log2 is about 3.32, times 4 is 13.29, rounded up 14, giving 2^3.5 or about 11.3. The
    // small subtraction keeps a value already on a step, such as 8, from being pushed to the next
    // by rounding error.
    return std::exp2(std::ceil(std::log2(v) * 4.0f - 1e-4f) / 4.0f);
}

}  // namespace

bool ShadowFrustum::Fit(const Camera& camera, Vector3 lightDirection, const std::vector<Caster>& casters,
                        const Settings& settings, std::vector<uint8_t>& keep) {
    keep.assign(casters.size(), 0);
    const float len = glm::length(lightDirection);
    const Vector3 f = len > 1e-6f ? lightDirection / len : Vector3(0, -1, 0);
    // A nearly vertical light would be almost parallel to the Y axis and make the cross product
    // vanish, so Z serves instead. Straight down gives right (1, 0, 0) and up (0, 0, 1).
    const Vector3 hint = std::abs(f.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 r = glm::normalize(glm::cross(hint, f));
    const Vector3 u = glm::cross(f, r);
    auto toLight = [&](const Vector3& p) { return Vector3(glm::dot(p, r), glm::dot(p, u), glm::dot(p, f)); };

    // The camera's view out to the shadow distance, seen along the light.
    const Transform& t = camera.GetTransform();
    const Vector3 eye = t.GetPosition(), cf = t.Forward(), cr = t.Right(), cu = t.Up();
    const float nearPlane = std::max(camera.GetNearClipPlane(), 1e-4f);
    const float farPlane =
        std::max(std::min(camera.GetFarClipPlane(), std::max(settings.distance, 0.01f)), nearPlane + 0.01f);
    const float aspect = camera.Aspect();
    Box2 view;
    float viewDeepest = std::numeric_limits<float>::lowest();
    for (float z : {nearPlane, farPlane}) {
        // Half the view's height at depth z: constant for an orthographic camera, growing with z
        // for a perspective one. A 60 degree view at 40 metres gives about 23.1.
        float h = camera.IsOrthographic()
                      ? camera.GetOrthographicSize()
                      : z * std::tan(glm::radians(std::clamp(camera.GetFieldOfView(), 0.01f, 179.0f)) * 0.5f);
        float w = h * aspect;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vector3 l = toLight(eye + cf * z + cr * (sx * w) + cu * (sy * h));
                view.Add(l.x, l.y);
                viewDeepest = std::max(viewDeepest, l.z);
            }
    }

    // The casters that can throw a shadow into that view, and the outline of their shadows.
    Box2 shadows;
    float zNear = std::numeric_limits<float>::max(), zFar = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < casters.size(); ++i) {
        const Vector3 l = toLight(casters[i].center);
        const float radius = std::max(casters[i].radius, 0.0f);
        Box2 outline;
        outline.Add(l.x, l.y, radius);
        // A caster wholly beyond the view's deepest point along the light cannot shadow it. One
        // that lies before the view, towards the light, is kept even if the camera cannot see it.
        if (!outline.Overlaps(view) || l.z - radius > viewDeepest) continue;
        keep[i] = 1;
        shadows.Add(l.x, l.y, radius);
        zNear = std::min(zNear, l.z - radius);
        zFar = std::max(zFar, l.z + radius);
    }
    if (shadows.Empty()) return false;
    const Box2 area{std::max(view.x0, shadows.x0), std::max(view.y0, shadows.y0),
                    std::min(view.x1, shadows.x1), std::min(view.y1, shadows.y1)};
    if (area.Empty()) return false;

    // Sizes in steps, texels no narrower than the soft edge asks, the centre on whole texels; two
    // texels of margin each side for the filter.
    const float res = float(std::clamp(settings.resolution, 16, 16384));
    const float minTexel = std::max(settings.softness, 0.0f) / 3.0f;
    auto fitAxis = [&](float lo, float hi, float& centre, float& texel) {
        float width = std::max(hi - lo, 0.05f);
        // Stepped widths hold the texel size steady through small changes of the view, and
        // rounding the centre to texels stops shadow edges crawling as the camera moves. With
        // width 10, resolution 2048 and softness 0.15, the fit alone asks for about 0.0055, but
        // the softness minimum of 0.05 wins, so the map spans 102.4 metres.
        texel = std::max(StepUp(width) / (res - 4.0f), minTexel);
        centre = std::round((lo + hi) * 0.5f / texel) * texel;
    };
    float cx = 0, cy = 0;
    fitAxis(area.x0, area.x1, cx, _texel.x);
    fitAxis(area.y0, area.y1, cy, _texel.y);
    const float halfW = _texel.x * res * 0.5f, halfH = _texel.y * res * 0.5f;
    // Padding keeps the depth above zero even for a lone caster of radius 0, which would otherwise
    // divide by zero below.
    zNear -= 0.05f;
    zFar += 0.05f;
    _depth = zFar - zNear;

    // Rows: the light's right, up and forward, each scaled into -1..1 and moved to the box.
    const float sx = 1.0f / halfW, sy = 1.0f / halfH, sz = 2.0f / _depth;
    Matrix4x4 m(0.0f);
    for (int c = 0; c < 3; ++c) {
        // The matrix is indexed column first, so each axis fills a row across the columns.
        m[c][0] = r[c] * sx;
        m[c][1] = u[c] * sy;
        m[c][2] = f[c] * sz;
    }
    m[3][0] = -cx * sx;
    m[3][1] = -cy * sy;
    // Puts zNear at -1 and zFar at 1, the depth range OpenGL clips to by default.
    m[3][2] = -zNear * sz - 1.0f;
    m[3][3] = 1.0f;
    _viewProjection = m;
    return true;
}

}  // namespace Engine
