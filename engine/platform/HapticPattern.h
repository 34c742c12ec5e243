/*
 * Declares the haptic patterns and two routes to their names: a function for code that needs the
 * text, and a table given to the reflection macro. Both spell the names alike.
 */
#pragma once

#include <string_view>

#include "engine/reflect/EnumTraits.h"

namespace Engine {

// Haptic patterns a device may offer, by feel rather than by waveform.
enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,  // plays nothing
};

std::string_view HapticPatternName(HapticPattern pattern);

}  // namespace Engine

// Stands outside the namespace, hence the full qualification. A new pattern needs an entry here
// and a case in HapticPatternName().
ENGINE_ENUM_NAMES(Engine::HapticPattern, {Engine::HapticPattern::Selection, "Selection"},
                  {Engine::HapticPattern::Success, "Success"}, {Engine::HapticPattern::Warning, "Warning"},
                  {Engine::HapticPattern::Failure, "Failure"},
                  {Engine::HapticPattern::LightImpact, "LightImpact"},
                  {Engine::HapticPattern::MediumImpact, "MediumImpact"},
                  {Engine::HapticPattern::HeavyImpact, "HeavyImpact"},
                  {Engine::HapticPattern::RigidImpact, "RigidImpact"},
                  {Engine::HapticPattern::SoftImpact, "SoftImpact"}, {Engine::HapticPattern::None, "None"});
