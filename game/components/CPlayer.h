#pragma once

#include "framework/ecs/EntityComponent.h"

namespace Tarnwick::Components {

// Marks the squad root, the invisible leader the player steers in battle; the squad heroes keep
// formation around it. SquadSpacing scales the formation: about the distance in world units
// between neighbouring heroes.
class CPlayer : public Ambrel::Core::ECS::EntityComponent<CPlayer> {
    ENGINE_OBJECT(CPlayer, Ambrel::Core::ECS::EntityComponent<CPlayer>)
public:
    float SquadSpacing = 0.0f;
};

}  // namespace Tarnwick::Components
