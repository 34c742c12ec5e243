#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ecs/EntityComponent.h"
#include "game/components/MergeHeroViewState.h"

namespace Tarnwick::Components {

// The look of a merge hero: the board sets State and the merge view plays the matching animation
// on Anim; PlayMergeVisuals / PlaySpawnVisuals ask for MergePS / SpawnPS (the spawn particles also
// play on every registration of the hero). State is set to Idle each time the component is enabled,
// so a hero taken from the pool starts idle.
class CMergeHeroView : public Ambrel::Core::ECS::EntityComponent<CMergeHeroView> {
    ENGINE_OBJECT(CMergeHeroView, Ambrel::Core::ECS::EntityComponent<CMergeHeroView>)
public:
    Engine::ReactiveProperty<MergeHeroViewState> State{MergeHeroViewState::Idle};
    Engine::Ref<Engine::Animator> Anim;
    Engine::Ref<Engine::ParticleSystem> SpawnPS;
    Engine::Ref<Engine::ParticleSystem> MergePS;
    Engine::Subject<Engine::Unit> PlaySpawnVisuals;
    Engine::Subject<Engine::Unit> PlayMergeVisuals;

protected:
    void OnComponentEnable() override { State.SetValue(MergeHeroViewState::Idle); }
};

}  // namespace Tarnwick::Components
