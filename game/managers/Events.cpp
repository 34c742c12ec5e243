#include "game/managers/Events.h"

namespace Tarnwick {

// Defined in this order in one unit, so they are created in this order.
Engine::Subject<bool> Events::RoundEndConditionsReached;
Engine::Subject<Engine::Unit> Events::RoundStarted;
Engine::Subject<bool> Events::RoundFinished;
Engine::Subject<Engine::Unit> Events::RoundInputConfirmed;
Engine::Subject<float> Events::PlayerDamaged;
Engine::Subject<Engine::Ref<Ambrel::Core::ECS::Entity>> Events::HeroMerged;
Engine::Subject<Engine::Unit> Events::HeroSpawned;

}  // namespace Tarnwick
