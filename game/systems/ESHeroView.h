#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "framework/ecs/OnEntitySystem.h"

namespace Tarnwick::AppManagers {
class MConfig;
}
namespace Tarnwick::Configs {
class HeroProgressionConfig;
}

namespace Tarnwick::Systems {

// Shows the parts of a hero's level, for merge heroes and squad heroes alike: on every value of
// CHero.Level (the current one at registration included) exactly the body and head of that level's
// hero type and the models of its weapon are active, all other parts of the model inactive. The
// switch happens inside the level's notification, so it is visible in the frame the level changes.
//
// Without MConfig (it gave up its registration) the error is logged once when the system is enabled
// and heroes keep whatever parts their template shows. A level outside the progression shows the
// nearest level with a warning (see HeroLevel).
class ESHeroView : public Ambrel::Core::ECS::OnEntitySystem {
    ENGINE_OBJECT(ESHeroView, Ambrel::Core::ECS::OnEntitySystem)
protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Ambrel::Core::ECS::Entity& entity) override;

private:
    Engine::Ref<AppManagers::MConfig> _mConfig;
    Engine::Ref<Configs::HeroProgressionConfig> _progressionConfig;
};

}  // namespace Tarnwick::Systems
