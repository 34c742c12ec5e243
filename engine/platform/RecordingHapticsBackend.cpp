/*
 * Logs haptic requests with the current frame number; patterns carry zero duration and amplitude,
 * plain vibrations carry HapticPattern::None.
 */
#include "engine/platform/RecordingHapticsBackend.h"

#include "engine/core/Time.h"

namespace Engine {

void RecordingHapticsBackend::PlayPattern(HapticPattern pattern) {
    _requests.push_back({true, pattern, 0, 0, Time::FrameCount()});
}

void RecordingHapticsBackend::Vibrate(int durationMs, int amplitude) {
    _requests.push_back({false, HapticPattern::None, durationMs, amplitude, Time::FrameCount()});
}

}  // namespace Engine
