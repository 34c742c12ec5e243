#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

// Named geometric operations in the engine's axis conventions (see MathTypes.h). Angles are in
// degrees unless a name says radians. Euler angles apply z, then x, then y (roll, pitch, yaw).
class Math {
public:
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;

    static Vector3 Up() { return {0, 1, 0}; }
    static Vector3 Right() { return {1, 0, 0}; }
    static Vector3 Forward() { return {0, 0, 1}; }

    // Rotation whose forward (+z) is along `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity; a forward parallel to up picks a stable perpendicular up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
    static Quaternion Euler(Vector3 degrees);
    static Vector3 ToEuler(const Quaternion& q);  // each angle in [0, 360)
    static Quaternion AngleAxis(float degrees, Vector3 axis);

    // Turns v about the vertical axis by `degrees` (positive takes +z towards +x).
    static Vector3 RotateAroundY(Vector3 v, float degrees);
    // Signed angle in degrees from `from` to `to` in the plane, counter-clockwise positive.
    static float SignedAngle(Vector2 from, Vector2 to);
    // Turns `current` towards `target` by at most maxRadians and changes its length by at most maxDelta.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxDelta);
    // Normalised (non-spherical) interpolation, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // Ray (origin, direction) against the plane through `point` with `normal`; false when parallel
    // or behind the origin. `distance` is along the (not necessarily unit) direction.
    static bool RayPlane(Vector3 origin, Vector3 direction, Vector3 point, Vector3 normal, float& distance);

    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    static bool Approximately(float a, float b);
};

}  // namespace Engine
