#pragma once

#include "engine/async/RoutineRunner.h"
#include "engine/core/Ref.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class ParticleSystem;
}

namespace Tarnwick::AppManagers {
class MPool;
}

namespace Tarnwick::Utilities {

// Gives a pooled effect back to MPool once it has played: at every spawn (enable) it waits the
// particle system's duration plus its longest start lifetime, or `_returnTime` seconds when
// `_overrideReturnTime` is set (a frame-stepped delay in scaled time), then despawns its object.
// The wait is stopped when the effect is disabled, so an effect returned earlier (the start-up
// warm-up returns its effects after one frame) is never despawned a second time by a stale wait.
//
// `_particleSystem` defaults to the one on the same object. MPool is resolved before the first
// frame (waiting for it if need be); an effect whose wait ends while there is still no MPool stays
// out, with one error per effect, as does one with neither a particle system nor an override.
class PoolParticleReturner : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(PoolParticleReturner, Ambrel::Utilities::MBWithLog)
public:
    PoolParticleReturner() = default;

    // The wait that starts at each spawn, in seconds; negative when there is nothing to time by.
    float ReturnDelay() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Task<void> ResolvePool();
    void Return();
    void ErrorOnce(const char* message);

    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    bool _overrideReturnTime = false;
    float _returnTime = 0.0f;
    Engine::Ref<AppManagers::MPool> _mPool;
    Engine::RoutineHandle _returnDelay;
    bool _errorLogged = false;
};

}  // namespace Tarnwick::Utilities
