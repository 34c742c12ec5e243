/*
 * Times a pooled effect's life and returns it to the pool at the end. OnEnable computes the wait
 * and starts it, OnDisable stops it, and Return runs when it ends. The pool reference is fetched
 * in the background from Start, with a second, immediate lookup in Return.
 */
#include "game/utilities/PoolParticleReturner.h"

#include "engine/render/ParticleSystem.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "game/managers/MPool.h"

namespace Tarnwick::Utilities {

using Ambrel::Core::ManagersCore::Managers;
using AppManagers::MPool;

ENGINE_REGISTER(PoolParticleReturner, t) {
    t.Field("_particleSystem", &PoolParticleReturner::_particleSystem)
        .Field("_overrideReturnTime", &PoolParticleReturner::_overrideReturnTime)
        .Field("_returnTime", &PoolParticleReturner::_returnTime);
}

// A particle system of 2 s with a longest lifetime of 1.5 s gives 3.5. The override path never
// gives a negative value, so -1 stays free to mean "nothing to time by".
float PoolParticleReturner::ReturnDelay() const {
    // A negative (or NaN) override would never end the wait: it returns at the next frame instead.
    if (_overrideReturnTime) return _returnTime > 0.0f ? _returnTime : 0.0f;
    const Engine::ParticleSystem* ps = _particleSystem.Get();
    return ps ? ps->Duration() + ps->MaxStartLifetime() : -1.0f;
}

void PoolParticleReturner::Awake() {
    // An authored reference wins over the one on the same object.
    if (!_particleSystem) _particleSystem = GetComponent<Engine::ParticleSystem>();
}

void PoolParticleReturner::Start() {
    if (!_mPool) ResolvePool().Forget();
}

Engine::Task<void> PoolParticleReturner::ResolvePool() {
    // The object may be destroyed during the wait below; this reference is tested before the
    // member is written.
    Engine::Ref<PoolParticleReturner> self(this);
    MPool* pool = co_await Managers::ResolveAsync<MPool>();
    if (self && pool) _mPool = pool;
}

void PoolParticleReturner::OnEnable() {
    _returnDelay.Stop();
    float delay = ReturnDelay();
    if (delay < 0.0f) {
        ErrorOnce(
            "No particle system to time the return by and no return time override; the effect stays out");
        return;
    }
    // The handle is kept so that OnDisable can stop the wait.
    _returnDelay =
        Ambrel::Utilities::CorCol::Start(Ambrel::Utilities::CorCol::DelayAction(delay, [this] { Return(); }),
                                         Ambrel::Utilities::TimeScaleType::NORMAL, this);
}

void PoolParticleReturner::OnDisable() {
    _returnDelay.Stop();
}

void PoolParticleReturner::Return() {
    // The wait may end before the resolution that started before the first frame did.
    if (!_mPool) _mPool = Managers::Resolve<MPool>();
    if (MPool* pool = _mPool.Get())
        pool->Despawn(this);
    else
        ErrorOnce("MPool is not available; the effect stays out");
}

void PoolParticleReturner::ErrorOnce(const char* message) {
    // The flag is never cleared, so an instance logs one error over all its spawns, whichever
    // message comes first.
    if (_errorLogged) return;
    _errorLogged = true;
    LogError(message);
}

}  // namespace Tarnwick::Utilities
