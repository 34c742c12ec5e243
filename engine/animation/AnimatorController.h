#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/reflect/EnumTraits.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // The initial value: a float for Float, rounded for Int, non-zero for Bool (triggers start unset).
    float defaultValue = 0.0f;
    int nameHash = 0;  // derived
};

// One condition of a transition. If/IfNot test a bool or trigger; the others compare a float or
// int with the threshold.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    int parameterIndex = -1;  // derived
};

// A transition taken when all its conditions hold (and, with an exit time, once the source
// state's normalized time reaches it). Triggers among the conditions are consumed when it is taken.
struct AnimatorTransition {
    std::string from;  // a state name; empty: from any state (not from the state it goes to)
    std::string to;
    float duration = 0.1f;  // seconds when fixedDuration, else a fraction of the source length
    bool fixedDuration = true;
    float exitTime = -1.0f;  // negative: no exit time
    std::vector<AnimatorCondition> conditions;
    int fromIndex = -1;  // derived; -1 for any state
    int toIndex = -1;    // derived
};

struct AnimatorState {
    std::string name;  // defaults to the clip's name: states are addressed by clip name
    Ref<AnimationClip> clip;
    std::shared_ptr<AnimationClip> ownedClip;  // a clip authored inline
    float speed = 1.0f;
    // A float parameter that multiplies the speed (a negative value plays backwards); empty: none.
    std::string speedParameter;
    int nameHash = 0;              // derived
    int speedParameterIndex = -1;  // derived

    const AnimationClip* Clip() const { return clip.Get(); }
    float Length() const { return clip ? clip->Length() : 0.0f; }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;       // initial weight (layer 0 always draws at full weight)
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultStateIndex = -1;  // derived
};

// An animator controller asset: parameters and layers of named states, each playing one clip.
// Authored as {"type": "Engine.AnimatorController", "parameters": [{"name": "speed", "type": "Float",
// "defaultValue": 1}], "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"clip":
// {"name": "Idle", "length": 1, "looping": true}}, {"clip": "animations/Run.json", "speedParameter":
// "speed"}], "transitions": [...]}]}. A clip is a reference to a clip asset or written inline.
// Immutable once loaded; Animators read it.
class AnimatorController : public Asset {
    ENGINE_OBJECT(AnimatorController, Asset)
public:
    AnimatorController() = default;

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return _layers; }
    int LayerCount() const { return int(_layers.size()); }
    int FindParameter(int nameHash) const;
    int FindState(int layer, int nameHash) const;
    // Every distinct clip the states play, in authored order (tools list them).
    std::vector<const AnimationClip*> AnimationClips() const;

    // Building in code (tools, tests): add parameters and layers, then Build().
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    AnimatorLayer& AddLayer(std::string name, float weight = 1.0f);
    // A state on `layer` with an inline clip.
    AnimatorState& AddState(AnimatorLayer& layer, std::string clipName, float length, bool looping = true);
    // Resolves names to indices and checks them; false with the reason on an authoring error.
    bool Build(std::string& error);

protected:
    bool OnLoaded(std::string& error) override { return Build(error); }

private:
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorLayer> _layers;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::AnimatorParameterType, {Engine::AnimatorParameterType::Float, "Float"},
                  {Engine::AnimatorParameterType::Int, "Int"}, {Engine::AnimatorParameterType::Bool, "Bool"},
                  {Engine::AnimatorParameterType::Trigger, "Trigger"});
ENGINE_ENUM_NAMES(Engine::AnimatorConditionMode, {Engine::AnimatorConditionMode::If, "If"},
                  {Engine::AnimatorConditionMode::IfNot, "IfNot"},
                  {Engine::AnimatorConditionMode::Greater, "Greater"},
                  {Engine::AnimatorConditionMode::Less, "Less"},
                  {Engine::AnimatorConditionMode::Equals, "Equals"},
                  {Engine::AnimatorConditionMode::NotEqual, "NotEqual"});
