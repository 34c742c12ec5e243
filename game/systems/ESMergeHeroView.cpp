/*
 * Drives the animator and particle effects of merge heroes from their reactive fields. Enabling
 * the system resolves the config, and registration then ties level, state and the two effect
 * signals to the entity. The level callback puts the weapon's animation preset into a shared
 * holder, and the state callback reads that holder to choose what to cross-fade to.
 */
#include "game/systems/ESMergeHeroView.h"

#include <memory>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitiesWithComponents.h"
#include "game/components/CHero.h"
#include "game/components/CHeroView.h"
#include "game/components/CMergeHeroView.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/WeaponAnimationsPreset.h"
#include "game/managers/MConfig.h"
#include "game/utilities/HeroLevel.h"

namespace Tarnwick::Systems {

using Components::CHero;
using Components::CHeroView;
using Components::CMergeHeroView;
using Components::MergeHeroViewState;

ENGINE_REGISTER(ESMergeHeroView, t) {
    t.Declare(Ambrel::Core::ECS::OnEntitiesWithComponents::Of<CMergeHeroView, CHero, CHeroView>());
    t.Field("WalkAnimSpeed", &ESMergeHeroView::WalkAnimSpeed);
}

const int ESMergeHeroView::SPEED = Engine::Animator::StringToHash("speed");

// Idle and Walking take their state names from the weapon preset, while Dangling and Merging use
// fixed names and work without one. Walking with a null preset sets the fade to 0.25 and returns
// an empty string, which the caller takes as nothing to play. A value matching no case throws.
std::string ESMergeHeroView::TargetState(MergeHeroViewState state,
                                         const Configs::WeaponAnimationsPreset* anims, float& fadeSeconds) {
    switch (state) {
        case MergeHeroViewState::Idle:
            fadeSeconds = 0.1f;
            return anims ? anims->IdleAnim : std::string();
        case MergeHeroViewState::Walking:
            fadeSeconds = 0.25f;
            return anims ? anims->RunAnim : std::string();
        case MergeHeroViewState::Dangling:
            fadeSeconds = 0.1f;
            return DANGLING_STATE;
        case MergeHeroViewState::Merging:
            fadeSeconds = 0.1f;
            return MERGING_STATE;
    }
    throw std::out_of_range("v");
}

Engine::Task<> ESMergeHeroView::OnSystemEnable() {
    Engine::Ref<ESMergeHeroView> self(this);
    AppManagers::MConfig* config =
        co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MConfig>();
    if (!self) co_return;
    _mConfig = config;
    if (!config || !config->HeroProgression())
        LogError("No hero progression (MConfig is missing); merge heroes are not animated");
}

void ESMergeHeroView::OnEntityRegistered(Ambrel::Core::ECS::Entity& entity) {
    CMergeHeroView* view = entity.EComponent<CMergeHeroView>();
    CHero* hero = entity.EComponent<CHero>();
    AppManagers::MConfig* config = _mConfig.Get();
    if (!view || !hero || !config || !config->HeroProgression()) return;
    Engine::Ref<Configs::HeroProgressionConfig> progression(config->HeroProgression());
    Engine::Ref<Engine::Animator> anim = view->Anim;
    Engine::Ref<CMergeHeroView> viewRef(view);
    // Written once per registration, so a later change of WalkAnimSpeed reaches a hero only when
    // it registers again.
    if (Engine::Animator* a = anim.Get()) a->SetFloat(SPEED, WalkAnimSpeed);

    // The hero's weapon animations, shared by the level and the state subscriptions.
    auto anims = std::make_shared<Engine::Ref<Configs::WeaponAnimationsPreset>>();
    // Subscribed before the state, so that a level delivered on subscribing has filled the holder
    // by the time the first state looks for a preset.
    AddToEntityDisposable(
        entity, hero->Level.Subscribe([this, anims, progression, viewRef](const int32_t& level) {
            const Configs::HeroProgressionConfig* p = progression.Get();
            *anims = nullptr;
            // The holder is already cleared here, so no early return can leave the previous
            // level's weapon animations in use.
            if (!p) return;
            int shown = Utilities::HeroLevel::Nearest(*p, level, "ESMergeHeroView", viewRef.Get());
            if (shown < 0) return;
            // A level the table rejects with out_of_range ends as the same null as an unset
            // preset, and the check below reports both.
            try {
                *anims = p->GetWeaponAnimationsByLevel(shown);
            } catch (const std::out_of_range&) {
            }
            if (!anims->Get())
                LogError("Hero level " + std::to_string(shown) +
                         " has no weapon animations in the hero progression");
        }));
    // Repeating the current state does not restart its fade. A level change alone starts no fade
    // either: a hero that levels up while Idle takes the new weapon's animation at its next change
    // of state.
    AddToEntityDisposable(entity, view->State.AsObservable().DistinctUntilChanged().Subscribe(
                                      [anim, anims](const MergeHeroViewState& state) {
                                          float fade = 0.0f;
                                          std::string target = TargetState(state, anims->Get(), fade);
                                          Engine::Animator* a = anim.Get();
                                          if (a && !target.empty()) a->CrossFadeInFixedTime(target, fade);
                                      }));
    AddToEntityDisposable(entity, view->PlayMergeVisuals.Subscribe([viewRef] {
        if (CMergeHeroView* v = viewRef.Get())
            if (Engine::ParticleSystem* ps = v->MergePS.Get()) ps->Play();
    }));
    AddToEntityDisposable(entity, view->PlaySpawnVisuals.Subscribe([viewRef] {
        if (CMergeHeroView* v = viewRef.Get())
            if (Engine::ParticleSystem* ps = v->SpawnPS.Get()) ps->Play();
    }));
    // Registration itself plays the spawn effect, without waiting for a PlaySpawnVisuals signal.
    if (Engine::ParticleSystem* ps = view->SpawnPS.Get()) ps->Play();
}

}  // namespace Tarnwick::Systems
