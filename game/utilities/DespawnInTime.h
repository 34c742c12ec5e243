#pragma once

#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Tarnwick::Utilities {

// Gives its pooled object back to the main pool `_despawnTime` seconds (scaled game time) after
// every spawn. Each enable starts the timer afresh and each disable stops it, so a life that ended
// earlier (an explicit despawn) never lets its timer reach the object's next life. The expiry
// comes on the main thread at a frame point; it resolves MPool then, and without one it writes the
// pool's "not initialized" error and leaves the object out.
class DespawnInTime : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(DespawnInTime, Ambrel::Utilities::MBWithLog)
public:
    DespawnInTime() = default;

    float DespawnTime() const { return _despawnTime; }
    void SetDespawnTime(float seconds) { _despawnTime = seconds; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _despawnTime = 1.0f;
    Engine::CompositeDisposable _timerDisposable;
};

}  // namespace Tarnwick::Utilities
