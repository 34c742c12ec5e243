/*
 * Ties a despawn timer to the time the object is enabled: OnEnable and OnDisable clear the same
 * disposable, so at most one timer is pending and its captured `this` belongs to the current life.
 */
#include "game/utilities/DespawnInTime.h"

#include "engine/reactive/Streams.h"
#include "game/managers/MPool.h"
#include "game/utilities/Pool.h"

namespace Tarnwick::Utilities {

ENGINE_REGISTER(DespawnInTime, t) {
    t.Field("_despawnTime", &DespawnInTime::_despawnTime);
}

void DespawnInTime::OnEnable() {
    _timerDisposable.Clear();
    Engine::Streams::Timer(double(_despawnTime))
        .Subscribe([this](const int64_t&) {
            if (AppManagers::MPool* pool = Pool::GetManager()) pool->Despawn(&GetGameObject());
        })
        .AddTo(_timerDisposable);
}

void DespawnInTime::OnDisable() {
    _timerDisposable.Clear();
}

}  // namespace Tarnwick::Utilities
