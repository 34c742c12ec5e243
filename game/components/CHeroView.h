#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/ecs/EntityComponent.h"
#include "game/components/HeroPartsLinksContainer.h"

namespace Tarnwick::Components {

// How a hero is shown. The entity's own transform is the hero's place on the ground;
// ModelParentTrans parents the visible model, whose local pose the views animate (hover, pop-up,
// turning). Links are the part tables of that model.
//
// ExternalAnimationDisposable holds the hero's one movement routine (walk, wait, hover, landing,
// bump, merge) and TurningAnimationDisposable its turning routine: starting a new one clears the
// group first. Disabling the component clears ExternalAnimationDisposable (a pooled hero stops
// where it is); the turning group is left to its owner.
class CHeroView : public Ambrel::Core::ECS::EntityComponent<CHeroView> {
    ENGINE_OBJECT(CHeroView, Ambrel::Core::ECS::EntityComponent<CHeroView>)
public:
    Engine::Ref<Engine::Transform> ModelParentTrans;
    Engine::Ref<HeroPartsLinksContainer> Links;
    Engine::CompositeDisposable ExternalAnimationDisposable;
    Engine::CompositeDisposable TurningAnimationDisposable;

protected:
    void OnComponentDisable() override { ExternalAnimationDisposable.Clear(); }
};

}  // namespace Tarnwick::Components
