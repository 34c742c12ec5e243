/*
 * Rotation, angle and stepping helpers on top of glm. Angles are in degrees, except for the turn
 * limit of RotateTowards, which is in radians. Euler and ToEuler share the order Ry * Rx * Rz and
 * must change together.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace Engine {

namespace {
// Brings an angle into 0 up to but not including 360: -90 becomes 270. A tiny negative value can
// round to exactly 360 in the addition, which the last test turns into 0.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quaternion Math::AngleAxis(float degrees, Vector3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * DEG2RAD, axis / len);
}

Quaternion Math::Euler(Vector3 d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 Math::ToEuler(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the rotation is Ry * Rx * Rz.
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y, z;
    // With x near 90 or -90, y and z turn about the same axis. The other branch sets z to 0 and
    // lets y carry both: (90, 30, 20) comes back as about (90, 10, 0).
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * RAD2DEG), WrapDegrees(y * RAD2DEG), WrapDegrees(z * RAD2DEG)};
}

Quaternion Math::LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

Vector3 Math::RotateAroundY(Vector3 v, float degrees) {
    return AngleAxis(degrees, {0, 1, 0}) * v;
}

// Positive is counter-clockwise: (1, 0) to (0, 1) gives 90. The lengths need no normalising, as
// atan2 uses only the ratio.
float Math::SignedAngle(Vector2 from, Vector2 to) {
    float cross = from.x * to.y - from.y * to.x;
    float dot = from.x * to.x + from.y * to.y;
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    return std::atan2(cross, dot) * RAD2DEG;
}

// Direction and length move separately, each within its own limit. A zero-length vector has no
// direction, so that case moves in a straight line.
Vector3 Math::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxDelta) {
    float lc = glm::length(current);
    float lt = glm::length(target);
    if (lc < 1e-9f || lt < 1e-9f) return MoveTowards(current, target, maxDelta);
    Vector3 a = current / lc;
    Vector3 b = target / lt;
    float dot = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(dot);
    Vector3 dir = b;
    if (angle > maxRadians && angle > 1e-6f) {
        Vector3 axis = glm::cross(a, b);
        // Opposite vectors have no unique turning axis, so any perpendicular one serves.
        if (glm::length(axis) < 1e-6f)
            axis = std::fabs(a.y) < 0.9f ? glm::cross(a, Vector3(0, 1, 0)) : glm::cross(a, Vector3(1, 0, 0));
        dir = glm::angleAxis(maxRadians, glm::normalize(axis)) * a;
    }
    float len = MoveTowards(lc, lt, maxDelta);
    return dir * len;
}

Quaternion Math::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // b and -b are the same rotation; the sign is chosen to take the shorter way.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                 a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quaternion Math::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

// `distance` counts in lengths of `direction`. It is untouched for a parallel ray but is written,
// negative, when the plane lies behind.
bool Math::RayPlane(Vector3 origin, Vector3 direction, Vector3 point, Vector3 normal, float& distance) {
    float denom = glm::dot(normal, direction);
    if (std::fabs(denom) < 1e-9f) return false;
    distance = glm::dot(point - origin, normal) / denom;
    return distance >= 0.0f;
}

float Math::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Math::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

// The tolerance is 1e-6 up to magnitude 1 and grows with the larger value beyond: about 0.001 at
// 1000.
bool Math::Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace Engine
