/*
 * Maps a vibration type to its config entry and plays it on the device, as a pattern where
 * patterns are supported and as a timed vibration elsewhere. The on/off switch is fed by MData
 * once that resolves; requests made in the meantime already go through.
 */
#include "game/managers/MVibrations.h"

#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "framework/core/Managers.h"
#include "framework/core/TextForm.h"
#include "game/configs/VibrationsConfig.h"
#include "game/managers/MData.h"

namespace Tarnwick::AppManagers {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Utilities::ToText;

ENGINE_REGISTER(MVibrations, t) {
    t.Field("_vibrationsConfig", &MVibrations::_vibrationsConfig)
        .Field("_enableLog", &MVibrations::_enableLog);
}

Engine::Task<void> MVibrations::ManagerInitialization() {
    if (!_vibrationsConfig) {
        LogError("VibrationsConfig is not stated");
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    Engine::Ref<MVibrations> self(this);
    const uint64_t generation = ++_initialization;
    MData* data = co_await Managers::ResolveAsync<MData>();
    // A wait that ends after the manager was disabled (or enabled again) binds nothing.
    if (!self || !self->IsActiveAndEnabled() || self->_initialization != generation) co_return;
    if (!data) {
        LogError("MData couldn't be resolved; vibrations stay on whatever the settings say");
        co_return;
    }
    data->VibrationEnabled
        .Subscribe([self](const bool& enabled) {
            if (self) self->VibrationsEnabled.SetValue(enabled);
        })
        .AddTo(LifetimeDisposables);
}

void MVibrations::PlayVibration(Configs::VibrationsTypes type) {
    PlayVibrationImplementation(type);
}

// The switch is read first, so a missing entry is reported only while vibrations are on.
void MVibrations::PlayVibrationImplementation(Configs::VibrationsTypes type) {
    if (!VibrationsEnabled.Value()) return;
    const Configs::VibrationParameters* p =
        _vibrationsConfig ? _vibrationsConfig->Vibrations.Find(type) : nullptr;
    if (!p) {
        LogError(ToText(type) + " vibration is missing");
        return;
    }
    if (Engine::Haptics::SupportsPatterns()) {
        Engine::Haptics::Play(p->HapticType);
    } else {
        const double now = Engine::Time::TimeSinceStart();
        // Custom vibrations skip the interval test but still move the start time. Example: after a
        // request at 5.000 s, a tick at 5.008 is held back (0.008), and so is one at 5.016,
        // measured from 5.008; one at 5.030 plays (0.014).
        if (p->UseCustom)
            Engine::Haptics::Vibrate(p->Duration, p->Strength);
        else if (now - _lastVibrationStartTime > DEFAULT_TICK_INTERVAL)
            Engine::Haptics::Vibrate(DEFAULT_TICK_MS, DEFAULT_TICK_AMPLITUDE);
        _lastVibrationStartTime = now;
    }
    if (_enableLog) Log("Played " + ToText(type) + " vibration");
}

}  // namespace Tarnwick::AppManagers
