/*
 * Turns haptic requests into SDL rumble on a single device picked at construction. The constructor
 * looks for a game controller with rumble first and tries the plain haptic devices only if none is
 * found. Patterns are translated by a fixed table into a duration and an amplitude, then take the
 * same path as plain vibrations.
 */
#include "engine/platform/SdlHapticsBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {

// At most one of the two device pointers is set; with neither, Rumble does nothing.
struct SdlHapticsBackend::Impl {
    bool subsystems = false;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;

    void Rumble(int durationMs, int amplitude) {
        // SDL's strengths run 0..0xFFFF and 0..1.
        float strength = float(std::clamp(amplitude, 0, 255)) / 255.0f;
        if (controller) {
            // Both motors get the same strength. Amplitude 255 gives 1.0 and so 0xFFFF; 51 gives
            // 0.2, about 13107. Values outside 0..255 were clamped above.
            auto s = Uint16(strength * 0xFFFF);
            SDL_GameControllerRumble(controller, s, s, Uint32(durationMs));
        } else if (haptic) {
            SDL_HapticRumblePlay(haptic, strength, Uint32(durationMs));
        }
    }
};

SdlHapticsBackend::SdlHapticsBackend() : _impl(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        Log::Warning(std::string("Haptics: SDL haptics are unavailable: ") + SDL_GetError());
        // Both device pointers stay null, so HasDevice reports false and the destructor has
        // nothing to release.
        return;
    }
    _impl->subsystems = true;
    for (int i = 0, n = SDL_NumJoysticks(); i < n && !_impl->controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        // A controller without rumble is closed again, so the only one left open is the one the
        // destructor closes.
        if (SDL_GameControllerHasRumble(c))
            _impl->controller = c;
        else
            SDL_GameControllerClose(c);
    }
    for (int i = 0, n = SDL_NumHaptics(); i < n && !_impl->controller && !_impl->haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs the rumble effect initialized before SDL_HapticRumblePlay, so a device that
        // fails this is passed over.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            _impl->haptic = h;
        else
            SDL_HapticClose(h);
    }
}

SdlHapticsBackend::~SdlHapticsBackend() {
    // Devices are closed before their subsystems are shut down.
    if (_impl->controller) SDL_GameControllerClose(_impl->controller);
    if (_impl->haptic) SDL_HapticClose(_impl->haptic);
    if (_impl->subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

bool SdlHapticsBackend::HasDevice() const {
    return _impl->controller || _impl->haptic;
}

SdlHapticsBackend::Rumble SdlHapticsBackend::PatternRumble(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return {10, 60};
        case HapticPattern::Success:
            return {60, 140};
        case HapticPattern::Warning:
            return {90, 180};
        case HapticPattern::Failure:
            return {140, 230};
        case HapticPattern::LightImpact:
            return {15, 90};
        case HapticPattern::MediumImpact:
            return {25, 160};
        case HapticPattern::HeavyImpact:
            return {35, 255};
        case HapticPattern::RigidImpact:
            return {12, 220};
        case HapticPattern::SoftImpact:
            return {40, 110};
        case HapticPattern::None:
            break;
    }
    // A zero duration marks "nothing to play"; PlayPattern tests for it.
    return {0, 0};
}

void SdlHapticsBackend::PlayPattern(HapticPattern pattern) {
    Rumble r = PatternRumble(pattern);
    if (r.durationMs > 0) _impl->Rumble(r.durationMs, r.amplitude);
}

void SdlHapticsBackend::Vibrate(int durationMs, int amplitude) {
    _impl->Rumble(durationMs, amplitude);
}

}  // namespace Engine
