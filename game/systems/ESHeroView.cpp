/*
 * Switches hero model parts by subscribing, for each registering entity, to its hero's level.
 * Enabling the system resolves the config and stores the progression table. Registration needs
 * that table, so a call that finds it null adds no subscription.
 */
#include "game/systems/ESHeroView.h"

#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitiesWithComponents.h"
#include "game/components/CHero.h"
#include "game/components/CHeroView.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/managers/MConfig.h"
#include "game/utilities/HeroLevel.h"

namespace Tarnwick::Systems {

using Components::CHero;
using Components::CHeroView;

ENGINE_REGISTER(ESHeroView, t) {
    t.Declare(Ambrel::Core::ECS::OnEntitiesWithComponents::Of<CHeroView, CHero>());
}

Engine::Task<> ESHeroView::OnSystemEnable() {
    Engine::Ref<ESHeroView> self(this);
    AppManagers::MConfig* config =
        co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MConfig>();
    // The system may be gone by the time the await resumes, so the reference taken before it is
    // checked before any member is touched.
    if (!self) co_return;
    _mConfig = config;
    _progressionConfig = config ? config->HeroProgression() : nullptr;
    if (!_progressionConfig)
        LogError("No hero progression (MConfig is missing); hero parts are not switched");
}

void ESHeroView::OnEntityRegistered(Ambrel::Core::ECS::Entity& entity) {
    CHero* hero = entity.EComponent<CHero>();
    CHeroView* view = entity.EComponent<CHeroView>();
    if (!hero || !view || !_progressionConfig) return;
    Engine::Ref<CHeroView> viewRef(view);
    // The callback captures references instead of the system, and checks on every notification
    // that the view, table and links still exist.
    Engine::Ref<Configs::HeroProgressionConfig> progression = _progressionConfig;
    AddToEntityDisposable(entity, hero->Level.Subscribe([viewRef, progression](const int32_t& level) {
        CHeroView* v = viewRef.Get();
        const Configs::HeroProgressionConfig* p = progression.Get();
        if (!v || !p) return;
        HeroPartsLinksContainer* links = v->Links.Get();
        if (!links) return;
        int shown = Utilities::HeroLevel::Nearest(*p, level, "ESHeroView", v);
        // A negative result means there is no level to show, so the parts stay as they are.
        if (shown < 0) return;
        links->ShowOnly(p->GetTypeByLevel(shown), p->GetInfoByLevel(shown).WeaponModelType);
    }));
}

}  // namespace Tarnwick::Systems
