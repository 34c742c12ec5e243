#pragma once

#include <memory>

#include "engine/platform/IHapticsBackend.h"

namespace Engine {

class RecordingHapticsBackend;

// The device's vibration motor. The backend is chosen when the running application first uses
// haptics: headless → RecordingHapticsBackend, windowed → SdlHapticsBackend (rumble of the first
// device that has it; none: unsupported, requests do nothing). Each Application starts afresh.
//
// Amplitude runs 1..255 (255 strongest); values outside are clamped. A vibration of 0 ms or less,
// or of amplitude 0 or less, does nothing; durations are capped at 10 s so a bad configuration
// cannot leave the motor running.
class Haptics {
public:
    static bool SupportsPatterns();
    static void Play(HapticPattern pattern);
    static void Vibrate(int durationMs, int amplitude);

    static IHapticsBackend& Backend();
    // Replaces the running application's backend (tests, tools).
    static void SetBackend(std::unique_ptr<IHapticsBackend> backend);
    // The recording backend, when that is the one in use.
    static RecordingHapticsBackend* Recording();

    static constexpr int MAX_AMPLITUDE = 255;
    static constexpr int MAX_DURATION_MS = 10000;
};

}  // namespace Engine
