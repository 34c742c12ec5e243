#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/Manager.h"
#include "game/configs/VibrationsTypes.h"

namespace Tarnwick::Configs {
class VibrationsConfig;
}

namespace Tarnwick::AppManagers {

// Vibrations through the engine's haptics service, by catalogue type. VibrationsEnabled follows
// MData.VibrationEnabled from the moment MData is there (on until then, and for good when MData
// never comes, with one error); with it off nothing vibrates and nothing is logged.
//
// A device with haptic patterns plays the entry's pattern. Otherwise the entry's plain vibration
// (UseCustom: Duration ms at Strength) or, without one, a 10 ms tick at amplitude 10, at most one
// tick per 0.011 s of game time; every plain request, played or not, restarts that interval.
//
// Without its config it logs "VibrationsConfig is not stated" and "Couldn't initialize due to
// errors" and gives up its registration. Callers that do not hold the manager use Vibrations.
class MVibrations : public Ambrel::Core::ManagersCore::Manager<MVibrations> {
    ENGINE_OBJECT(MVibrations, Ambrel::Core::ManagersCore::Manager<MVibrations>)
public:
    Engine::ReactiveProperty<bool> VibrationsEnabled{true};

    void PlayVibration(Configs::VibrationsTypes type);

    static constexpr float DEFAULT_TICK_INTERVAL = 0.011f;  // seconds of game time
    static constexpr int DEFAULT_TICK_MS = 10;
    static constexpr int DEFAULT_TICK_AMPLITUDE = 10;

protected:
    Engine::Task<void> ManagerInitialization() override;
    void OnManagerDisable() override {}

private:
    friend class Vibrations;
    void PlayVibrationImplementation(Configs::VibrationsTypes type);

    Engine::Ref<Configs::VibrationsConfig> _vibrationsConfig;
    bool _enableLog = false;
    // Game time of the last plain vibration; the first request never waits.
    double _lastVibrationStartTime = -std::numeric_limits<double>::infinity();
    uint64_t _initialization = 0;
};

}  // namespace Tarnwick::AppManagers
