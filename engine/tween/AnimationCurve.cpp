/*
 * Evaluates a curve of keyframes as piecewise cubic Hermite segments, holding the end values
 * outside the key range, and reads and writes such curves as JSON. Everything rests on the keys
 * being sorted with strictly increasing times: the constructor and AddKey establish that order,
 * while Evaluate and SmoothTangents divide by time differences that it keeps above zero. A
 * non-finite tangent marks a segment that holds its first value instead of interpolating, which
 * JSON spells "step". Reading builds the whole curve first, then smooths the keys that came
 * without tangents.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // The sort must be stable so that, among keys with equal times, the one given first survives
    // the unique step below: times 1 (value 5), 0, 1 (value 7) end as 0 and 1 (value 5).
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _keys.erase(std::unique(_keys.begin(), _keys.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                _keys.end());
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // With equal times the slope falls back to 0 instead of dividing by zero, and the constructor
    // then drops the second key, leaving a single key with valueStart.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // Every comparison with NaN is false, so without this line NaN would pass both range checks
    // and upper_bound would return end(), which is dereferenced below.
    if (std::isnan(time)) return _keys.front().value;
    if (time <= _keys.front().time) return _keys.front().value;
    // Together with the check above, this guarantees that the search finds a key with another one
    // before it, so both hi - 1 and hi are valid.
    if (time >= _keys.back().time) return _keys.back().value;
    // The first key later than `time`; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    // The held value lasts until just before b.time; at b.time itself the search already makes b
    // the start of the next segment, or the check on the last key returns its value.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 range of s. For keys (0,
    // 0) and (2, 10) with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and a result of
    // 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // A key already at this time stays unchanged, and -1 tells the caller that nothing was
    // inserted.
    if (it != _keys.end() && it->time == key.time) return -1;
    const int index = int(it - _keys.begin());
    _keys.insert(it, key);
    return index;
}

// Only the new key gets a smoothed slope; its neighbours keep the tangents they had.
int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe{time, value, 0.0f, 0.0f});
    if (index >= 0) SmoothTangents(index);
    return index;
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) _keys.erase(_keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int index) {
    if (index < 0 || index >= Length()) return;
    const int n = Length();
    float slope = 0.0f;
    if (n >= 2) {
        // Clamping the neighbours gives end keys a one-sided slope. For keys (0, 0), (1, 5), (3,
        // 6), index 1 gets (6 - 0) / 3 = 2 and index 0 gets (5 - 0) / 1 = 5.
        const Keyframe& l = _keys[size_t(std::max(index - 1, 0))];
        const Keyframe& r = _keys[size_t(std::min(index + 1, n - 1))];
        slope = (r.value - l.value) / (r.time - l.time);
    }
    _keys[size_t(index)].inTangent = slope;
    _keys[size_t(index)].outTangent = slope;
}

namespace {

constexpr const char* STEP = "step";

bool ReadTangent(JsonView j, float& out, bool& given, LoadContext& c, const std::string& where) {
    // An absent tangent is no error: `given` stays false, which lets the caller mirror the other
    // side or smooth the key.
    if (j.IsAbsent()) return true;
    given = true;
    if (j.IsString() && j.AsString() == STEP) {
        out = std::numeric_limits<float>::infinity();
        return true;
    }
    if (!j.IsNumber()) return c.Fail(where + ": a tangent must be a number or \"step\", got " + j.KindName());
    out = float(j.AsDouble());
    return true;
}

// Any non-finite tangent is written as "step", so negative infinity or NaN reads back as positive
// infinity; Evaluate treats them all alike.
void WriteTangent(float v, JsonWriter out) {
    if (std::isfinite(v))
        out.SetDouble(v);
    else
        out.SetString(STEP);
}

}  // namespace

// `v` is assigned only after every key has passed, so a failed read leaves the previous curve
// intact.
bool FieldTraits<AnimationCurve>::Read(AnimationCurve& v, JsonView j, LoadContext& c) {
    JsonView keys = j;
    if (j.IsObject()) {
        keys = j.Find("keys");
        bool unknown = false;
        std::string name;
        j.ForEachMember([&](const std::string& key, JsonView) {
            if (key != "keys" && !unknown) {
                unknown = true;
                name = key;
            }
        });
        if (unknown) return c.Fail("unknown curve member \"" + name + "\"");
        if (keys.IsAbsent()) return c.Fail("a curve object needs \"keys\"");
    }
    if (!keys.IsArray()) return Detail::FailKind(c, "a curve (an array of keys or {\"keys\": [...]})", j);

    std::vector<Keyframe> result(keys.Size());
    std::vector<bool> smooth(result.size(), false);
    for (size_t i = 0; i < result.size(); ++i) {
        JsonView k = keys[i];
        const std::string where = "curve key " + std::to_string(i);
        Keyframe& key = result[i];
        bool hasIn = false, hasOut = false;
        if (k.IsArray()) {
            if ((k.Size() != 2 && k.Size() != 4) || !k[0].IsNumber() || !k[1].IsNumber())
                return c.Fail(where + ": expected [time, value] or [time, value, inTangent, outTangent]");
            key.time = float(k[0].AsDouble());
            key.value = float(k[1].AsDouble());
            if (k.Size() == 4 && (!ReadTangent(k[2], key.inTangent, hasIn, c, where) ||
                                  !ReadTangent(k[3], key.outTangent, hasOut, c, where)))
                return false;
        } else if (k.IsObject()) {
            bool bad = false;
            std::string badName;
            k.ForEachMember([&](const std::string& name, JsonView) {
                if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent" &&
                    !bad) {
                    bad = true;
                    badName = name;
                }
            });
            if (bad) return c.Fail(where + ": unknown member \"" + badName + "\"");
            JsonView t = k.Find("time"), val = k.Find("value");
            if (!t.IsNumber() || !val.IsNumber())
                return c.Fail(where + ": \"time\" and \"value\" must be numbers");
            key.time = float(t.AsDouble());
            key.value = float(val.AsDouble());
            if (!ReadTangent(k.Find("inTangent"), key.inTangent, hasIn, c, where) ||
                !ReadTangent(k.Find("outTangent"), key.outTangent, hasOut, c, where))
                return false;
        } else {
            return c.Fail(where + ": expected an object or an array, got " + k.KindName());
        }
        if (!std::isfinite(key.time) || !std::isfinite(key.value))
            return c.Fail(where + ": time and value must be finite");
        // The times are compared as floats, so two that differ only as doubles can be rejected
        // here. Strict order also means the constructor neither moves nor drops a key, which keeps
        // the indices of `smooth` valid for the finished curve.
        if (i > 0 && !(key.time > result[i - 1].time))
            return c.Fail(where + ": times must increase from key to key");
        // One tangent given: the other mirrors it (a smooth key).
        if (hasIn != hasOut) {
            if (hasIn)
                key.outTangent = key.inTangent;
            else
                key.inTangent = key.outTangent;
        }
        smooth[i] = !hasIn && !hasOut;
    }
    AnimationCurve curve(std::move(result));
    // Smoothing waits until all keys are in place because each slope needs the following key too.
    // It reads only times and values, so the order of these calls doesn't matter.
    for (size_t i = 0; i < smooth.size(); ++i)
        if (smooth[i]) curve.SmoothTangents(int(i));
    v = std::move(curve);
    return true;
}

// Both tangents are written for each key, so smoothed slopes read back as explicit ones and are
// not computed again.
void FieldTraits<AnimationCurve>::Write(const AnimationCurve& v, JsonWriter out) {
    out.MakeArray();
    for (const Keyframe& k : v.Keys()) {
        JsonWriter key = out.Append();
        key.MakeObject();
        key.Member("time").SetDouble(k.time);
        key.Member("value").SetDouble(k.value);
        WriteTangent(k.inTangent, key.Member("inTangent"));
        WriteTangent(k.outTangent, key.Member("outTangent"));
    }
}

}  // namespace Engine
