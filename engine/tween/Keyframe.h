#pragma once

namespace Engine {

// One key of an AnimationCurve: the value at a time and the slopes (value per unit of time) with
// which the curve arrives at the key and leaves it. A non-finite tangent makes the segment on
// that side a step: the curve holds the earlier key's value until the next key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

}  // namespace Engine
