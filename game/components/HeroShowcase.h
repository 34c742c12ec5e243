#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/HeroProgressionConfig.h"

namespace Tarnwick::Components {

// Dresses a hero model as one hero level for showcase scenes (the hero lineup): shows that level's
// body, head and weapon and plays one animation state. `State` empty or "Idle", "Run", "Shot"
// means that weapon's clip; anything else is a state name played as it is. A level outside the
// progression is brought to the nearest level with a warning. Runs once, at start.
class HeroShowcase : public Engine::Behaviour {
    ENGINE_OBJECT(HeroShowcase, Engine::Behaviour)
public:
    Engine::Ref<HeroPartsLinksContainer> Links;
    Engine::Ref<Engine::Animator> Anim;
    Engine::Ref<Configs::HeroProgressionConfig> Progression;
    int Level = 0;
    std::string State;
    float NormalizedTime = 0.0f;  // where in the clip the state starts

    // The state name `State` stands for at `level` (empty when the level has no weapon clips).
    std::string StateName(int level) const;
    void Dress();

protected:
    void Start() override { Dress(); }
};

}  // namespace Tarnwick::Components
