#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"

namespace Engine {

// What a layer plays: one state, its normalized time (looping clips count up past 1: the whole
// part is the loop count; other clips stay within 0..1) and its clip.
struct AnimatorStateInfo {
    int nameHash = 0;  // Animator::StringToHash of the state's name
    std::string_view name;
    std::string_view clipName;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // of the clip, in seconds
    float speed = 0.0f;   // effective: animator speed × state speed × speed parameter
    bool looping = false;
    int stateIndex = -1;  // -1: none
    bool IsValid() const { return stateIndex >= 0; }
    bool IsName(std::string_view n) const { return name == n; }
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.0f;
};

// A layer's pose as the last evaluation (or play/cross-fade call) left it, for whoever poses
// the model: the current state, the state being faded to, and how far the fade is (0: all
// current, 1: all next).
struct AnimatorLayerPose {
    float weight = 0.0f;
    AnimatorStateInfo current;
    AnimatorStateInfo next;
    bool inTransition = false;
    float blend = 0.0f;
};

// Plays an AnimatorController: per layer a current state and at most one cross-fade to a next
// state; float/int/bool/trigger parameters; layer weights; a speed (negative plays backwards).
//
// Evaluated once per frame in FramePhase::Animation (after the per-frame and tween work, before
// the late phase) with scaled frame time, so time scale 0 freezes it. Play and the cross-fades
// take effect at once: IsInTransition and the next state's info read the new fade before the next
// evaluation. A cross-fade to the state already being faded to is ignored; one that interrupts a
// fade continues from whichever of the two states weighed more. Triggers stay set until a
// transition that tests them is taken (or ResetTrigger). Disabling the animator forgets its
// state and parameters: it starts again from the default states when enabled.
// Unknown states and parameters log one warning per name and do nothing.
class Animator : public Behaviour {
    ENGINE_OBJECT(Animator, Behaviour)
public:
    Animator() = default;

    // A stable 32-bit hash of a state or parameter name (compute once, then use the id forms).
    static int StringToHash(std::string_view name);

    AnimatorController* GetController() const { return _controller.Get(); }
    void SetController(AnimatorController* controller);
    bool IsInitialized() const { return !_layers.empty(); }

    float GetSpeed() const { return _speed; }
    void SetSpeed(float speed);

    int LayerCount() const { return int(_layers.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1

    // layer -1: the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.0f);
    // Fades from the current state to another over `seconds` of (scaled) time.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(int stateNameHash, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);
    // As above with the duration given as a fraction of the current state's clip length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFade(int stateNameHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    bool HasState(int layer, int stateNameHash) const;

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);

    bool IsInTransition(int layer) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded to; invalid when the layer is not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    // The clip entries of the current / next state (one entry each; empty when none).
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;
    // Read-only pose of a layer; an empty pose for a layer that does not exist.
    const AnimatorLayerPose& GetLayerPose(int layer) const;

    // Advances the animator by deltaTime seconds: transitions, then state times and fades. The
    // engine calls it once per frame; tools and tests may call it directly.
    void Evaluate(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int current = -1;
        float currentTime = 0.0f;
        int next = -1;
        float nextTime = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float weight = 1.0f;
        AnimatorLayerPose pose;
    };

    void Rebuild();
    int ResolveLayer(int layer, int stateHash, const char* call, std::string_view name);
    void StartFade(int layer, int state, float seconds, float offset);
    float StateSpeed(int layer, int state) const;
    float StartTime(int layer, int state, float normalizedTime) const;
    float Advance(int layer, int state, float time, float dt) const;
    void TakeTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void UpdatePose(int layer);
    void UpdatePoses();
    AnimatorStateInfo Info(int layer, int state, float time) const;
    Value* Param(int id, AnimatorParameterType type, const char* call);
    const Value* Param(int id, AnimatorParameterType type) const;
    void WarnOnce(int key, const std::string& text) const;

    Ref<AnimatorController> _controller;
    float _speed = 1.0f;
    std::vector<LayerRuntime> _layers;
    std::vector<Value> _values;
    mutable std::vector<int> _warned;
};

}  // namespace Engine
