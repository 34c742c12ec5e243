#pragma once

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Components {

// What a merge hero is doing, as its view shows it.
enum class MergeHeroViewState { Idle = 0, Walking = 1, Dangling = 2, Merging = 3 };

}  // namespace Tarnwick::Components

ENGINE_ENUM_NAMES(Tarnwick::Components::MergeHeroViewState,
                  {Tarnwick::Components::MergeHeroViewState::Idle, "Idle"},
                  {Tarnwick::Components::MergeHeroViewState::Walking, "Walking"},
                  {Tarnwick::Components::MergeHeroViewState::Dangling, "Dangling"},
                  {Tarnwick::Components::MergeHeroViewState::Merging, "Merging"});
