/*
 * Keeps one process-wide table of easing curves and answers lookups from it. Lookups go through
 * GetPreset, which builds the table on demand, so a caller needs no set-up call of its own.
 * EvaluateOrLinear sits on top of that and turns a missing curve into the identity. The start-up
 * hook at the end only moves the first build to an early moment.
 */
#include "game/utilities/Curves.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/tween/AnimationCurve.h"
#include "game/configs/CurvesConfig.h"

namespace Tarnwick::Utilities::AnimationCurves {

namespace {

// The optional tells "not built" (empty) from "built, but this type is missing"; GetPreset retries
// a build only in the first case.
std::optional<std::map<CurveType, Engine::AnimationCurve>>& Presets() {
    static std::optional<std::map<CurveType, Engine::AnimationCurve>> presets;
    return presets;
}

std::string NameOf(CurveType type) {
    for (auto& [value, name] : Engine::EnumTraits<CurveType>::entries)
        if (value == type) return std::string(name);
    // A value without a name is still reported, as its number: CurveType(7) gives "7".
    return std::to_string(int(type));
}

}  // namespace

void Curves::WriteStaticFields() {
    auto found = Engine::Object::FindObjectsOfTypeAll(CurvesConfig::StaticType());
    if (found.empty()) {
        Engine::Log::Error(
            "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.");
        // Drops an older table as well, so curve pointers handed out from it end here.
        Presets().reset();
        return;
    }
    const auto& config = static_cast<const CurvesConfig&>(*found.front());
    std::map<CurveType, Engine::AnimationCurve> table;
    // Should a type occur twice, emplace keeps its first curve.
    for (const auto& [type, curve] : config.CurvePresets)
        table.emplace(type, curve);
    Presets() = std::move(table);
}

const Engine::AnimationCurve* Curves::GetPreset(CurveType type) {
    if (!Presets()) WriteStaticFields();
    // Tested again because the build just above may have found no config.
    if (Presets()) {
        auto it = Presets()->find(type);
        if (it != Presets()->end()) return &it->second;
    }
    Engine::Log::Error("[Curves]: Preset " + NameOf(type) + " is not stated in config.");
    return nullptr;
}

void Curves::Reset() {
    Presets().reset();
}

bool Curves::IsBuilt() {
    return Presets().has_value();
}

float Curves::EvaluateOrLinear(CurveType type, float t) {
    const Engine::AnimationCurve* curve = GetPreset(type);
    return curve ? curve->Evaluate(t) : t;
}

// The curves are ready before anything of the first scene starts.
ENGINE_AFTER_FIRST_SCENE_LOAD(BuildCurvePresets) {
    Curves::WriteStaticFields();
}

}  // namespace Tarnwick::Utilities::AnimationCurves
