#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "framework/ecs/OnEntitySystem.h"
#include "game/components/MergeHeroViewState.h"

namespace Engine {
class Animator;
}
namespace Tarnwick::AppManagers {
class MConfig;
}
namespace Tarnwick::Configs {
class WeaponAnimationsPreset;
}

namespace Tarnwick::Systems {

// Animates merge heroes on the merge field. At registration: the animator's "speed" parameter is
// set to WalkAnimSpeed, the hero's weapon animations follow its level, its view state is followed
// (the current value included, equal values in a row ignored) by a cross-fade in fixed time:
//   Idle     -> the weapon's IdleAnim          0.1 s
//   Walking  -> the weapon's RunAnim           0.25 s
//   Dangling -> "JumpAir_NoWeapon_Anim"        0.1 s
//   Merging  -> "DashBWD_NoWeapon_Anim"        0.1 s
// (any other value throws std::out_of_range "v"); PlayMergeVisuals plays MergePS,
// PlaySpawnVisuals SpawnPS; and SpawnPS plays at once. A merge keeps the hero registered here (the
// filter has no CMergeable), so a merge shows MergePS and not the spawn particles.
//
// A level change alone does not restart the animation: the new weapon's clips are used from the
// next state change on. A level whose weapon has no animations logs an error and leaves the
// animation as it is. Without MConfig the error is logged once and heroes are left unanimated.
class ESMergeHeroView : public Ambrel::Core::ECS::OnEntitySystem {
    ENGINE_OBJECT(ESMergeHeroView, Ambrel::Core::ECS::OnEntitySystem)
public:
    static const int SPEED;  // the animator parameter "speed"
    static constexpr const char* DANGLING_STATE = "JumpAir_NoWeapon_Anim";
    static constexpr const char* MERGING_STATE = "DashBWD_NoWeapon_Anim";

    float WalkAnimSpeed = 1.0f;

    // The controller state and fade time for `state` with the weapon animations `anims` (none:
    // the weapon states are unknown and the name is empty). Throws std::out_of_range("v") for a
    // value outside the enumeration.
    static std::string TargetState(Components::MergeHeroViewState state,
                                   const Configs::WeaponAnimationsPreset* anims, float& fadeSeconds);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Ambrel::Core::ECS::Entity& entity) override;

private:
    Engine::Ref<AppManagers::MConfig> _mConfig;
};

}  // namespace Tarnwick::Systems
