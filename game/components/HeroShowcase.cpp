/*
 * Turns an authored level and state into a dressed, animated model. Dress makes sure the
 * progression has its level table, brings the level into range, switches the parts and then asks
 * StateName which clip to play. Missing links or a missing animator skip only their own step,
 * while a missing or empty progression ends the work with a warning.
 */
#include "game/components/HeroShowcase.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(HeroShowcase, t) {
    t.Field("Links", &HeroShowcase::Links)
        .Field("Anim", &HeroShowcase::Anim)
        .Field("Progression", &HeroShowcase::Progression)
        .Field("Level", &HeroShowcase::Level)
        .Field("State", &HeroShowcase::State)
        .Field("NormalizedTime", &HeroShowcase::NormalizedTime);
}

std::string HeroShowcase::StateName(int level) const {
    // This lookup runs before State is examined, so a weapon kind without a WeaponAnims entry
    // throws even for a custom state name.
    const Configs::WeaponAnimationsPreset* anims =
        Progression ? Progression->GetWeaponAnimationsByLevel(level) : nullptr;
    if (State.empty() || State == "Idle") return anims ? anims->IdleAnim : std::string();
    if (State == "Run") return anims ? anims->RunAnim : std::string();
    if (State == "Shot") return anims ? anims->ShotAnim : std::string();
    return State;
}

void HeroShowcase::Dress() {
    Configs::HeroProgressionConfig* progression = Progression.Get();
    if (!progression) {
        Engine::Log::Warning("HeroShowcase: no hero progression set", this);
        return;
    }
    // The level table is empty until Init has run, so it is built here if needed.
    if (progression->LevelCount() == 0) progression->Init();
    if (progression->LevelCount() == 0) {
        Engine::Log::Warning("HeroShowcase: the hero progression is empty", this);
        return;
    }
    // With 5 levels, 7 becomes 4 and -1 becomes 0. The empty check above keeps the upper bound
    // from being -1.
    int level = std::clamp(Level, 0, progression->LevelCount() - 1);
    if (level != Level)
        Engine::Log::Warning("HeroShowcase: no hero level " + std::to_string(Level) + ", showing level " +
                                 std::to_string(level),
                             this);
    if (HeroPartsLinksContainer* links = Links.Get())
        links->ShowOnly(progression->GetTypeByLevel(level),
                        progression->GetInfoByLevel(level).WeaponModelType);
    if (Engine::Animator* anim = Anim.Get()) {
        std::string state = StateName(level);
        if (!state.empty()) anim->Play(state, -1, NormalizedTime);
    }
}

}  // namespace Tarnwick::Components
