#pragma once

#include <cstdint>

#include "engine/reactive/ReactiveProperty.h"
#include "framework/ecs/EntityComponent.h"

namespace Tarnwick::Components {

// A hero of the merge board or of the battle squad. Level is the hero's zero-based position in the
// hero progression (the views follow it); OrderID is the squad slot of MData.CurrentSquad the hero
// occupies. Both are set by whoever spawns the hero; Level may be authored for showcase scenes.
class CHero : public Ambrel::Core::ECS::EntityComponent<CHero> {
    ENGINE_OBJECT(CHero, Ambrel::Core::ECS::EntityComponent<CHero>)
public:
    Engine::ReactiveProperty<int32_t> Level{0};
    int32_t OrderID = 0;
};

}  // namespace Tarnwick::Components
