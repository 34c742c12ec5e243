#pragma once

#include <vector>

#include "engine/reflect/FieldTraits.h"
#include "engine/tween/Keyframe.h"

namespace Engine {

// A keyed function float -> float, as authored curves are: between two keys a cubic Hermite
// segment through both values with the left key's out-tangent and the right key's in-tangent
// (slopes per unit of time); before the first key and after the last the end values are held.
// No keys evaluates to 0; one key is a constant. Keys are kept sorted by time; times are distinct.
//
// Authored JSON (FieldTraits below): either an array of keys or {"keys": [...]}; a key is
// {"time": t, "value": v, "inTangent": a, "outTangent": b} or [t, v] or [t, v, a, b]. A key
// that gives no tangents gets smooth ones: the slope between its neighbours (one-sided at the
// ends), so two keys without tangents make a straight line. Keys must be authored in strictly
// increasing time; otherwise the load fails naming the key.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and ends at rest.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return int(_keys.size()); }
    // Inserts a key in time order; returns its index, or -1 when a key at that time exists.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);  // with smooth tangents computed from its neighbours
    void RemoveKey(int index);
    // The time range covered by keys ({0, 0} without keys).
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // Sets key `index`'s tangents to the slope between its neighbours (one-sided at the ends).
    void SmoothTangents(int index);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

template <>
struct FieldTraits<AnimationCurve> {
    static bool Read(AnimationCurve& v, JsonView j, LoadContext& c);
    static void Write(const AnimationCurve& v, JsonWriter out);
};

}  // namespace Engine
