#pragma once

#include "engine/core/Ref.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"

namespace Ambrel::Core::ECS {
class Entity;
}

namespace Tarnwick {

// The game-wide event streams of the round. They exist for the whole process and keep no value:
// a subscriber gets every value fired after it subscribed, synchronously and in subscription
// order; a firing from inside a handler is delivered completely before the outer firing goes on;
// a subscription disposed during a firing gets nothing more. Subscribers add the returned
// disposable to their own group. Main thread only.
class Events {
public:
    Events() = delete;

    // true = won. Fired by whatever ends the round; the round flow takes the first value only.
    static Engine::Subject<bool> RoundEndConditionsReached;
    static Engine::Subject<Engine::Unit> RoundStarted;
    // true = won. Fired when the player leaves the round-end window.
    static Engine::Subject<bool> RoundFinished;
    // The player's first input in battle; enemies start spawning then.
    static Engine::Subject<Engine::Unit> RoundInputConfirmed;
    // Damage dealt to the squad.
    static Engine::Subject<float> PlayerDamaged;
    // The hero entity a merge produced.
    static Engine::Subject<Engine::Ref<Ambrel::Core::ECS::Entity>> HeroMerged;
    // A hero was bought.
    static Engine::Subject<Engine::Unit> HeroSpawned;
};

}  // namespace Tarnwick
