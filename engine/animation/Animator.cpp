/*
 * Plays an AnimatorController by keeping, for each layer, a current state, an optional next state
 * being faded to, and their times. Rebuild creates this runtime data from the controller, and
 * Evaluate then moves it forward: transitions first, then times and fades, then the pose. Play,
 * the cross-fades and the weight and speed setters refresh the pose themselves, so the state, clip
 * and transition getters, which read that pose, see changes before the next evaluation. States and
 * parameters are addressed by indices into the controller's lists, so the code relies on
 * AnimatorController::Build having resolved them.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Engine {

// Only these two members are registered as fields; times, weights and parameter values are runtime
// data that Rebuild derives from the controller.
ENGINE_REGISTER(Animator, t) {
    t.Field("controller", &Animator::_controller);
    t.Field("speed", &Animator::_speed);
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (char ch : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the hash differ between platforms.
        h ^= uint8_t(ch);
        h *= 16777619u;
    }
    return int(h);
}

void Animator::SetController(AnimatorController* controller) {
    _controller = controller;
    if (IsActiveAndEnabled()) Rebuild();
}

void Animator::SetSpeed(float speed) {
    _speed = speed;
    UpdatePoses();
}

void Animator::UpdatePoses() {
    for (int l = 0; l < int(_layers.size()); ++l)
        UpdatePose(l);
}

// Layers are built before registering, so an evaluation finds them in place.
void Animator::OnEnable() {
    Rebuild();
    AnimationSystem::Add(*this);
}

void Animator::OnDisable() {
    AnimationSystem::Remove(*this);
    _layers.clear();
    _values.clear();
}

// Restarts from the controller's defaults; without a controller both lists stay empty, which the
// other methods take as "not playing". Values must be filled before the layers, because StartTime
// and UpdatePose read speed parameters from them. One value is pushed per parameter, in order, so
// a parameter index is valid in both lists.
void Animator::Rebuild() {
    _layers.clear();
    _values.clear();
    const AnimatorController* c = _controller.Get();
    if (!c) return;
    for (auto& p : c->Parameters()) {
        Value v;
        if (p.type == AnimatorParameterType::Float) v.f = p.defaultValue;
        // Rounds to the nearest integer, so a default of 2.6 becomes 3. Triggers match none of
        // these cases and start unset whatever their default says.
        if (p.type == AnimatorParameterType::Int) v.i = int(std::lround(p.defaultValue));
        if (p.type == AnimatorParameterType::Bool) v.b = p.defaultValue != 0.0f;
        _values.push_back(v);
    }
    _layers.resize(c->Layers().size());
    for (size_t i = 0; i < _layers.size(); ++i) {
        auto& l = _layers[i];
        // The first layer starts at full weight regardless of its authored weight.
        l.weight = i == 0 ? 1.0f : Math::Clamp01(c->Layers()[i].weight);
        l.current = c->Layers()[i].defaultStateIndex;
        l.currentTime = StartTime(int(i), l.current, 0.0f);
        UpdatePose(int(i));
    }
}

// One key list serves all warnings, and it survives disabling and controller changes, so a key
// that has been reported stays silent for this animator's lifetime.
void Animator::WarnOnce(int key, const std::string& text) const {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Log::Warning(text, this);
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (const AnimatorController* c = _controller.Get())
        for (size_t i = 0; i < c->Layers().size(); ++i)
            if (c->Layers()[i].name == layerName) return int(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < int(_layers.size()) ? _layers[size_t(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= int(_layers.size())) {
        WarnOnce(layer ^ 0x5a5a,
                 "Animator.SetLayerWeight: layer " + std::to_string(layer) + " does not exist");
        return;
    }
    _layers[size_t(layer)].weight = Math::Clamp01(weight);
    // The pose holds its own copy of the weight, so it is updated here rather than at the next
    // evaluation.
    _layers[size_t(layer)].pose.weight = _layers[size_t(layer)].weight;
}

bool Animator::HasState(int layer, int stateNameHash) const {
    const AnimatorController* c = _controller.Get();
    return c && c->FindState(layer, stateNameHash) >= 0;
}

// Returns the layer to act on, or -1 after a warning. Any negative layer searches from layer 0
// upwards, while an explicit layer that lacks the state fails without trying the others. On
// success the state is known to exist there, which is why callers use the FindState result
// unchecked.
int Animator::ResolveLayer(int layer, int stateHash, const char* call, std::string_view name) {
    const AnimatorController* c = _controller.Get();
    if (!c || _layers.empty()) {
        WarnOnce(0, std::string("Animator.") + call + ": no controller is playing on '" +
                        GetGameObject().GetName() + "'");
        return -1;
    }
    if (layer < 0) {
        for (int i = 0; i < c->LayerCount(); ++i)
            if (c->FindState(i, stateHash) >= 0) return i;
    } else if (layer < c->LayerCount() && c->FindState(layer, stateHash) >= 0) {
        return layer;
    }
    std::string what = name.empty() ? "hash " + std::to_string(stateHash) : "\"" + std::string(name) + "\"";
    WarnOnce(stateHash, std::string("Animator.") + call + ": state " + what + " not found" +
                            (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()) +
                            " of controller '" + c->GetName() + "'");
    return -1;
}

// Multiplies the factors: animator speed 1.5, state speed 2 and a speed parameter of 0.5 give 1.5.
// An odd number of negative factors plays backwards.
float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& s = _controller->Layers()[size_t(layer)].states[size_t(state)];
    float speed = _speed * s.speed;
    if (s.speedParameterIndex >= 0) speed *= _values[size_t(s.speedParameterIndex)].f;
    return speed;
}

// Only an exact 0 is replaced, so an explicit start such as 0.5 is kept. Without this, Advance
// would clamp a backwards clip at 0 and it would never move.
float Animator::StartTime(int layer, int state, float normalizedTime) const {
    const AnimatorState& s = _controller->Layers()[size_t(layer)].states[size_t(state)];
    // A clip that does not loop, played backwards, starts from its end.
    if (normalizedTime == 0.0f && StateSpeed(layer, state) < 0.0f && !s.Clip()->IsLooping()) return 1.0f;
    return normalizedTime;
}

// Converts seconds to normalized time: 0.1 s at speed 1.5 on a 2 s clip adds 0.075. The minimum
// length keeps the division finite for a clip of zero length. Looping time is not wrapped, so it
// can pass 1, or fall below 0 when played backwards.
float Animator::Advance(int layer, int state, float time, float dt) const {
    const AnimatorState& s = _controller->Layers()[size_t(layer)].states[size_t(state)];
    float length = std::max(s.Length(), 1e-4f);
    time += dt * StateSpeed(layer, state) / length;
    return s.Clip()->IsLooping() ? time : Math::Clamp01(time);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int hash = StringToHash(stateName);
    int l = ResolveLayer(layer, hash, "Play", stateName);
    if (l < 0) return;
    auto& rt = _layers[size_t(l)];
    rt.current = _controller->FindState(l, hash);
    rt.currentTime = StartTime(l, rt.current, normalizedTime);
    rt.next = -1;
    UpdatePose(l);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    int l = ResolveLayer(layer, stateNameHash, "Play", {});
    if (l < 0) return;
    // Forwards to the name overload, which hashes the name again and finds the same state; the
    // layer is already resolved, so no second search across layers happens.
    const auto& name =
        _controller->Layers()[size_t(l)].states[size_t(_controller->FindState(l, stateNameHash))].name;
    Play(name, l, normalizedTime);
}

// Settles a running fade first, since a layer holds only one. With 0.3 s of a 0.5 s fade elapsed
// the ratio is 0.6, so the old next state becomes current and keeps its time; at 0.2 s the current
// state stays. Zero or negative seconds switch at once.
void Animator::StartFade(int layer, int state, float seconds, float offset) {
    auto& rt = _layers[size_t(layer)];
    if (rt.next >= 0) {
        if (rt.next == state) return;
        // Interrupting a fade: go on from the state that weighed more.
        if (rt.duration <= 0.0f || rt.elapsed / rt.duration >= 0.5f) {
            rt.current = rt.next;
            rt.currentTime = rt.nextTime;
        }
        rt.next = -1;
    }
    if (seconds <= 0.0f) {
        rt.current = state;
        rt.currentTime = StartTime(layer, state, offset);
    } else {
        rt.next = state;
        rt.nextTime = StartTime(layer, state, offset);
        rt.duration = seconds;
        rt.elapsed = 0.0f;
    }
    UpdatePose(layer);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float offset) {
    int hash = StringToHash(stateName);
    int l = ResolveLayer(layer, hash, "CrossFadeInFixedTime", stateName);
    if (l >= 0) StartFade(l, _controller->FindState(l, hash), seconds, offset);
}

void Animator::CrossFadeInFixedTime(int stateNameHash, float seconds, int layer, float offset) {
    int l = ResolveLayer(layer, stateNameHash, "CrossFadeInFixedTime", {});
    if (l >= 0) StartFade(l, _controller->FindState(l, stateNameHash), seconds, offset);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float offset) {
    CrossFade(StringToHash(stateName), normalizedDuration, layer, offset);
}

void Animator::CrossFade(int stateNameHash, float normalizedDuration, int layer, float offset) {
    int l = ResolveLayer(layer, stateNameHash, "CrossFade", {});
    if (l < 0) return;
    const auto& rt = _layers[size_t(l)];
    // The length is taken from the current state before StartFade may replace it: a fraction of
    // 0.25 on a 2 s clip gives a 0.5 s fade.
    float length = _controller->Layers()[size_t(l)].states[size_t(rt.current)].Length();
    StartFade(l, _controller->FindState(l, stateNameHash), normalizedDuration * length, offset);
}

// Setter lookup: warns and returns null for an unknown id or a type mismatch. The const overload
// does the same checks silently, so getters fall back to zero or false.
Animator::Value* Animator::Param(int id, AnimatorParameterType type, const char* call) {
    const AnimatorController* c = _controller.Get();
    int index = c && !_values.empty() ? c->FindParameter(id) : -1;
    if (index < 0) {
        WarnOnce(id, std::string("Animator.") + call + ": parameter " + std::to_string(id) +
                         " does not exist" +
                         (c ? " in controller '" + c->GetName() + "'" : std::string(" (no controller)")));
        return nullptr;
    }
    const AnimatorParameter& p = c->Parameters()[size_t(index)];
    if (p.type != type) {
        WarnOnce(id, std::string("Animator.") + call + ": parameter \"" + p.name + "\" is of another type");
        return nullptr;
    }
    return &_values[size_t(index)];
}

const Animator::Value* Animator::Param(int id, AnimatorParameterType type) const {
    const AnimatorController* c = _controller.Get();
    int index = c && !_values.empty() ? c->FindParameter(id) : -1;
    if (index < 0 || c->Parameters()[size_t(index)].type != type) return nullptr;
    return &_values[size_t(index)];
}

void Animator::SetFloat(int id, float value) {
    if (Value* v = Param(id, AnimatorParameterType::Float, "SetFloat")) {
        v->f = value;
        UpdatePoses();  // effective speeds read it
    }
}
float Animator::GetFloat(int id) const {
    const Value* v = Param(id, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Param(id, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(int id) const {
    const Value* v = Param(id, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = Param(id, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(int id) const {
    const Value* v = Param(id, AnimatorParameterType::Bool);
    return v && v->b;
}
void Animator::SetTrigger(int id) {
    if (Value* v = Param(id, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Param(id, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}

// All conditions must hold, and an empty list holds. Values are compared as floats, with bools and
// triggers as 1 or 0, and the equality modes compare exactly, without tolerance.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& cond : t.conditions) {
        const AnimatorParameter& p = _controller->Parameters()[size_t(cond.parameterIndex)];
        const Value& v = _values[size_t(cond.parameterIndex)];
        float x = p.type == AnimatorParameterType::Float ? v.f
                  : p.type == AnimatorParameterType::Int ? float(v.i)
                                                         : (v.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If:
                ok = x != 0.0f;
                break;
            case AnimatorConditionMode::IfNot:
                ok = x == 0.0f;
                break;
            case AnimatorConditionMode::Greater:
                ok = x > cond.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = x < cond.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = x == cond.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = x != cond.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::TakeTransitions(int layer) {
    auto& rt = _layers[size_t(layer)];
    // A layer in the middle of a fade takes no transitions; triggers set meanwhile stay set until
    // the fade is over.
    if (rt.next >= 0) return;
    const AnimatorLayer& def = _controller->Layers()[size_t(layer)];
    for (const auto& t : def.transitions) {
        // A negative fromIndex means "from any state". Such a transition is skipped when its
        // target is already current, as it would otherwise keep restarting that state.
        if (t.fromIndex >= 0 ? t.fromIndex != rt.current : t.toIndex == rt.current) continue;
        // A negative exit time means none. With 0.9, a looping state at 0.85 waits, but at 1.2 it
        // passes, because the loop count is part of the time.
        if (t.exitTime >= 0.0f && rt.currentTime < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are consumed only after every condition has held, so a rejected transition
        // leaves them set for later ones.
        for (const auto& cond : t.conditions)
            if (_controller->Parameters()[size_t(cond.parameterIndex)].type == AnimatorParameterType::Trigger)
                _values[size_t(cond.parameterIndex)].b = false;
        float seconds = t.fixedDuration ? t.duration : t.duration * def.states[size_t(rt.current)].Length();
        StartFade(layer, t.toIndex, seconds, 0.0f);
        // The first match in declared order wins, at most one per layer and evaluation.
        return;
    }
}

// Transitions come before the time step, so a fade started here already advances by deltaTime in
// the same call. A 0.25 s fade at steps of 0.1 s and speed 1 reaches 0.1, 0.2 and 0.3, and ends in
// the third call.
void Animator::Evaluate(float deltaTime) {
    if (_layers.empty() || !_controller) return;
    for (int l = 0; l < int(_layers.size()); ++l) {
        TakeTransitions(l);
        auto& rt = _layers[size_t(l)];
        rt.currentTime = Advance(l, rt.current, rt.currentTime, deltaTime);
        if (rt.next >= 0) {
            rt.nextTime = Advance(l, rt.next, rt.nextTime, deltaTime);
            // The absolute speed lets fades finish during backwards playback; a speed of 0 halts
            // them. State speeds have no effect on fade time.
            rt.elapsed += deltaTime * std::fabs(_speed);
            if (rt.elapsed >= rt.duration) {
                rt.current = rt.next;
                rt.currentTime = rt.nextTime;
                rt.next = -1;
            }
        }
        UpdatePose(l);
    }
}

// A negative state yields the default, invalid info. The names are views into other storage, not
// copies, so an info must not outlive the strings it refers to.
AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& s = _controller->Layers()[size_t(layer)].states[size_t(state)];
    info.nameHash = s.nameHash;
    info.name = s.name;
    info.clipName = s.Clip()->Name();
    info.normalizedTime = time;
    info.length = s.Length();
    info.speed = StateSpeed(layer, state);
    info.looping = s.Clip()->IsLooping();
    info.stateIndex = state;
    return info;
}

// Must run after any change to the layer's states, times or speed, or the getters return stale
// data.
void Animator::UpdatePose(int layer) {
    auto& rt = _layers[size_t(layer)];
    rt.pose.weight = rt.weight;
    rt.pose.current = Info(layer, rt.current, rt.currentTime);
    rt.pose.inTransition = rt.next >= 0;
    rt.pose.next = Info(layer, rt.next, rt.nextTime);
    rt.pose.blend = rt.next >= 0 && rt.duration > 0.0f ? Math::Clamp01(rt.elapsed / rt.duration) : 0.0f;
}

// The reference points into the layer list, so it must not be kept across a rebuild or a disable.
const AnimatorLayerPose& Animator::GetLayerPose(int layer) const {
    static const AnimatorLayerPose none;
    return layer >= 0 && layer < int(_layers.size()) ? _layers[size_t(layer)].pose : none;
}

bool Animator::IsInTransition(int layer) const {
    return GetLayerPose(layer).inTransition;
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return GetLayerPose(layer).current;
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return GetLayerPose(layer).next;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    const AnimatorLayerPose& p = GetLayerPose(layer);
    if (!p.current.IsValid()) return {};
    const auto& s = _controller->Layers()[size_t(layer)].states[size_t(p.current.stateIndex)];
    // The current and next weights add up to 1: a blend of 0.3 gives 0.7 here and 0.3 for the next
    // clip. The layer's own weight is not included.
    return {{s.Clip(), p.inTransition ? 1.0f - p.blend : 1.0f}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    const AnimatorLayerPose& p = GetLayerPose(layer);
    if (!p.next.IsValid()) return {};
    const auto& s = _controller->Layers()[size_t(layer)].states[size_t(p.next.stateIndex)];
    return {{s.Clip(), p.blend}};
}

}  // namespace Engine
