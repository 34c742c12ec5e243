/*
 * Loads, saves and assembles an animator controller, then resolves its names to the indices used
 * during playback. Each nested structure has a static table of JSON member names, and its
 * FieldTraits specialization reads and writes through that table; nested lists come back through
 * the same traits. A controller can also be put together in code with the Add methods. Either way
 * Build has to run after the last change, because it computes the hashes that FindParameter and
 * FindState compare and the indices that the Animator uses without checking.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {

// Nested authored structures of the controller; defined below through their member tables.
#define ENGINE_STRUCT_TRAITS(S)                             \
    template <>                                             \
    struct FieldTraits<S> {                                 \
        static bool Read(S& v, JsonView j, LoadContext& c); \
        static void Write(const S& v, JsonWriter out);      \
    }
// These are declared up front because the tables below use FieldTraits for lists of these types,
// and a specialization must be declared before the use that would instantiate it.
ENGINE_STRUCT_TRAITS(AnimatorParameter);
ENGINE_STRUCT_TRAITS(AnimatorCondition);
ENGINE_STRUCT_TRAITS(AnimatorTransition);
ENGINE_STRUCT_TRAITS(AnimatorState);
ENGINE_STRUCT_TRAITS(AnimatorLayer);
#undef ENGINE_STRUCT_TRAITS

namespace {

// Reads and writes one authored JSON object member by member; an unknown member fails the load.
template <class S>
class StructFields {
public:
    using ReadFn = std::function<bool(S&, JsonView, LoadContext&)>;
    using WriteFn = std::function<void(const S&, JsonWriter)>;

    // The member pointer fixes the type M, and with it the FieldTraits that handle the value. The
    // name is stored as a bare pointer, so it has to outlive the table; the string literals used
    // below do.
    template <class M>
    StructFields& Add(const char* name, M S::*member) {
        _members.push_back(
            {name,
             [member](S& s, JsonView j, LoadContext& c) { return FieldTraits<M>::Read(s.*member, j, c); },
             [member](const S& s, JsonWriter w) { FieldTraits<M>::Write(s.*member, w); }});
        return *this;
    }
    // For a JSON member that does not map to one C++ member: the functions receive the whole
    // structure and may fill several of its members.
    StructFields& Custom(const char* name, ReadFn read, WriteFn write) {
        _members.push_back({name, std::move(read), std::move(write)});
        return *this;
    }

    // Members absent from the JSON keep the value they already have in the structure, so its
    // initial values act as defaults.
    bool Read(S& s, JsonView j, LoadContext& c) const {
        if (!j.IsObject()) return Detail::FailKind(c, "an object", j);
        // Copied because nested reads change the context's field; each key is appended to this
        // path, so that an error names the exact member, and the path is put back afterwards, also
        // on failure.
        std::string outer = c.Field();
        bool ok = true;
        j.ForEachMember([&](const std::string& key, JsonView v) {
            // The callback cannot stop the iteration, so after the first failure the remaining
            // members are passed over and that failure stands.
            if (!ok) return;
            c.SetField(outer + "." + key);
            for (auto& m : _members)
                if (key == m.name) {
                    ok = m.read(s, v, c);
                    return;
                }
            ok = c.Fail("unknown field");
        });
        c.SetField(outer);
        return ok;
    }
    // Writes every member in the order it was added, including those that still hold their
    // defaults.
    void Write(const S& s, JsonWriter out) const {
        out.MakeObject();
        for (auto& m : _members)
            m.write(s, out.Member(m.name));
    }

private:
    struct Member {
        const char* name;
        ReadFn read;
        WriteFn write;
    };
    std::vector<Member> _members;
};

// Accepts two forms. An object with an "asset" or "object" member, or any value that is not an
// object, is read as a clip reference; any other object describes an inline clip. An inline clip
// with only a name gets a length of 1 and loops.
bool ReadClip(AnimatorState& s, JsonView j, LoadContext& c) {
    if (j.IsObject() && !j.Has("asset") && !j.Has("object")) {
        std::string name;
        float length = 1.0f;
        bool looping = true;
        bool ok = true;
        std::string outer = c.Field();
        j.ForEachMember([&](const std::string& key, JsonView v) {
            if (!ok) return;
            c.SetField(outer + "." + key);
            if (key == "name")
                ok = FieldTraits<std::string>::Read(name, v, c);
            else if (key == "length")
                ok = FieldTraits<float>::Read(length, v, c);
            else if (key == "looping")
                ok = FieldTraits<bool>::Read(looping, v, c);
            else
                ok = c.Fail("unknown field");
        });
        c.SetField(outer);
        if (!ok) return false;
        // The negated comparison also rejects NaN, which "length <= 0" would let through.
        if (name.empty() || !(length > 0.0f))
            return c.Fail("an inline clip needs a name and a positive length");
        // The state shares ownership of its inline clip, so copies of the state made when the list
        // grows keep the same clip and the pointer in clip stays valid.
        s.ownedClip = std::make_shared<AnimationClip>(name, length, looping);
        s.clip = s.ownedClip.get();
        return true;
    }
    return FieldTraits<Ref<AnimationClip>>::Read(s.clip, j, c);
}

// The presence of ownedClip selects the form, so an inline clip is written with the same three
// members that ReadClip accepts.
void WriteClip(const AnimatorState& s, JsonWriter out) {
    if (s.ownedClip) {
        out.Member("name").SetString(s.ownedClip->Name());
        out.Member("length").SetDouble(s.ownedClip->Length());
        out.Member("looping").SetBool(s.ownedClip->IsLooping());
    } else {
        FieldTraits<Ref<AnimationClip>>::Write(s.clip, out);
    }
}

// The table is built on the first call and then shared, which keeps it independent of the
// initialization order of other statics. The strings are the authored JSON names: changing one
// makes existing data fail as an unknown field. Values computed by Build, such as nameHash, are
// not listed and so are neither loaded nor saved.
const StructFields<AnimatorParameter>& ParameterFields() {
    static const auto f = StructFields<AnimatorParameter>()
                              .Add("name", &AnimatorParameter::name)
                              .Add("type", &AnimatorParameter::type)
                              .Add("defaultValue", &AnimatorParameter::defaultValue);
    return f;
}
const StructFields<AnimatorCondition>& ConditionFields() {
    static const auto f = StructFields<AnimatorCondition>()
                              .Add("parameter", &AnimatorCondition::parameter)
                              .Add("mode", &AnimatorCondition::mode)
                              .Add("threshold", &AnimatorCondition::threshold);
    return f;
}
// The from and to members are state names within the same layer; Build turns them into indices.
const StructFields<AnimatorTransition>& TransitionFields() {
    static const auto f = StructFields<AnimatorTransition>()
                              .Add("from", &AnimatorTransition::from)
                              .Add("to", &AnimatorTransition::to)
                              .Add("duration", &AnimatorTransition::duration)
                              .Add("fixedDuration", &AnimatorTransition::fixedDuration)
                              .Add("exitTime", &AnimatorTransition::exitTime)
                              .Add("conditions", &AnimatorTransition::conditions);
    return f;
}
// The clip needs custom functions because reading it may set both ownedClip and clip.
const StructFields<AnimatorState>& StateFields() {
    static const auto f = StructFields<AnimatorState>()
                              .Add("name", &AnimatorState::name)
                              .Custom("clip", ReadClip, WriteClip)
                              .Add("speed", &AnimatorState::speed)
                              .Add("speedParameter", &AnimatorState::speedParameter);
    return f;
}
const StructFields<AnimatorLayer>& LayerFields() {
    static const auto f = StructFields<AnimatorLayer>()
                              .Add("name", &AnimatorLayer::name)
                              .Add("weight", &AnimatorLayer::weight)
                              .Add("defaultState", &AnimatorLayer::defaultState)
                              .Add("states", &AnimatorLayer::states)
                              .Add("transitions", &AnimatorLayer::transitions);
    return f;
}

}  // namespace

// The macro name is reused, this time for the definitions. They come after the tables because each
// one calls its table function, and each structure declared above needs an entry here.
#define ENGINE_STRUCT_TRAITS(S, table)                            \
    bool FieldTraits<S>::Read(S& v, JsonView j, LoadContext& c) { \
        return table().Read(v, j, c);                             \
    }                                                             \
    void FieldTraits<S>::Write(const S& v, JsonWriter out) {      \
        table().Write(v, out);                                    \
    }
ENGINE_STRUCT_TRAITS(AnimatorParameter, ParameterFields)
ENGINE_STRUCT_TRAITS(AnimatorCondition, ConditionFields)
ENGINE_STRUCT_TRAITS(AnimatorTransition, TransitionFields)
ENGINE_STRUCT_TRAITS(AnimatorState, StateFields)
ENGINE_STRUCT_TRAITS(AnimatorLayer, LayerFields)
#undef ENGINE_STRUCT_TRAITS

ENGINE_REGISTER(AnimatorController, t) {
    t.Field("parameters", &AnimatorController::_parameters);
    t.Field("layers", &AnimatorController::_layers);
}

// Compares hashes, so a parameter is found only once Build has hashed its name.
int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return int(i);
    return -1;
}

// An out-of-range layer gives -1 just like a missing state, so callers may pass a layer number
// unchecked.
int AnimatorController::FindState(int layer, int nameHash) const {
    if (layer < 0 || layer >= int(_layers.size())) return -1;
    const auto& states = _layers[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return int(i);
    return -1;
}

// Lists clips in order of first use, without duplicates. Clips are compared by address, so two
// inline clips with equal names both appear.
std::vector<const AnimationClip*> AnimatorController::AnimationClips() const {
    std::vector<const AnimationClip*> clips;
    for (auto& layer : _layers)
        for (auto& state : layer.states)
            if (const AnimationClip* clip = state.Clip();
                clip && std::find(clips.begin(), clips.end(), clip) == clips.end())
                clips.push_back(clip);
    return clips;
}

// The hash stays 0 as a placeholder until Build computes it.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    _parameters.push_back({std::move(name), type, defaultValue, 0});
}

// The returned reference points into the layer list, and adding another layer may move the list,
// so finish with one layer before adding the next.
AnimatorLayer& AnimatorController::AddLayer(std::string name, float weight) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.weight = weight;
    _layers.push_back(std::move(layer));
    return _layers.back();
}

// The state's name is left empty, so Build names it after its clip unless the caller sets one. The
// returned reference may become invalid with the next state added to the same layer.
AnimatorState& AnimatorController::AddState(AnimatorLayer& layer, std::string clipName, float length,
                                            bool looping) {
    AnimatorState state;
    state.ownedClip = std::make_shared<AnimationClip>(std::move(clipName), length, looping);
    state.clip = state.ownedClip.get();
    layer.states.push_back(std::move(state));
    return layer.states.back();
}

// Stops at the first problem, describes it in error and returns false, leaving later entries
// unresolved; on success error is not touched. The order matters: parameters are hashed first
// because states and conditions look them up, and a layer's states are hashed before its default
// state and transitions are resolved.
bool AnimatorController::Build(std::string& error) {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        auto& p = _parameters[i];
        if (p.name.empty()) {
            error = "parameter " + std::to_string(i) + " has no name";
            return false;
        }
        p.nameHash = Animator::StringToHash(p.name);
        // Compares hashes rather than names because lookups go by hash, so two entries with an
        // equal hash could not be told apart.
        for (size_t k = 0; k < i; ++k)
            if (_parameters[k].nameHash == p.nameHash) {
                error = "parameter \"" + p.name + "\" is declared twice";
                return false;
            }
    }
    for (auto& layer : _layers) {
        std::string where = "layer \"" + layer.name + "\"";
        if (layer.states.empty()) {
            error = where + " has no states";
            return false;
        }
        for (size_t i = 0; i < layer.states.size(); ++i) {
            auto& s = layer.states[i];
            if (!s.clip) {
                error = where + ", state " + std::to_string(i) + ": no clip";
                return false;
            }
            // The fallback name has to be set before hashing, so that the state can be found under
            // it.
            if (s.name.empty()) s.name = s.clip->Name();
            s.nameHash = Animator::StringToHash(s.name);
            for (size_t k = 0; k < i; ++k)
                if (layer.states[k].nameHash == s.nameHash) {
                    error = where + ": state \"" + s.name + "\" is declared twice";
                    return false;
                }
            // Cleared first so that a repeated Build does not keep an index from an earlier speed
            // parameter.
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                s.speedParameterIndex = FindParameter(Animator::StringToHash(s.speedParameter));
                if (s.speedParameterIndex < 0 ||
                    _parameters[size_t(s.speedParameterIndex)].type != AnimatorParameterType::Float) {
                    error = where + ", state \"" + s.name + "\": speed parameter \"" + s.speedParameter +
                            "\" is not a float parameter";
                    return false;
                }
            }
        }
        // The loop variable refers to an element of the contiguous list, so its distance from the
        // start is the layer index.
        int layerIndex = int(&layer - _layers.data());
        auto stateIndex = [&](const std::string& name) {
            return FindState(layerIndex, Animator::StringToHash(name));
        };
        // Without a named default the first state is used; it exists because layers without states
        // were rejected above.
        layer.defaultStateIndex = layer.defaultState.empty() ? 0 : stateIndex(layer.defaultState);
        if (layer.defaultStateIndex < 0) {
            error = where + ": default state \"" + layer.defaultState + "\" does not exist";
            return false;
        }
        for (auto& t : layer.transitions) {
            t.fromIndex = t.from.empty() ? -1 : stateIndex(t.from);
            t.toIndex = stateIndex(t.to);
            // A fromIndex of -1 is valid only when from is empty, meaning any state. The name is
            // therefore tested too, or a misspelled source would turn into a transition from every
            // state.
            if ((!t.from.empty() && t.fromIndex < 0) || t.toIndex < 0) {
                error = where + ": transition \"" + t.from + "\" -> \"" + t.to + "\" names a missing state";
                return false;
            }
            for (auto& cond : t.conditions) {
                cond.parameterIndex = FindParameter(Animator::StringToHash(cond.parameter));
                if (cond.parameterIndex < 0) {
                    error = where + ": transition to \"" + t.to + "\" tests missing parameter \"" +
                            cond.parameter + "\"";
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace Engine
