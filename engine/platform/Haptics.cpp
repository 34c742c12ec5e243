/*
 * Filters and clamps haptic requests, then hands them to a backend held in per-application state.
 * Requests that would do nothing stop before State() runs, so they don't create a backend; the
 * others make one on first use.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>

#include "engine/platform/ApplicationLocal.h"
#include "engine/platform/RecordingHapticsBackend.h"
#include "engine/platform/SdlHapticsBackend.h"

namespace Engine {

namespace {
struct HapticsState {
    std::unique_ptr<IHapticsBackend> backend;
};

HapticsState& State() {
    static ApplicationLocal<HapticsState> local;
    HapticsState& s = local.Get();
    if (!s.backend) {
        Application* app = Application::Current();
        if (!app || app->IsHeadless())
            s.backend = std::make_unique<RecordingHapticsBackend>();
        else
            s.backend = std::make_unique<SdlHapticsBackend>();
    }
    return s;
}
}  // namespace

IHapticsBackend& Haptics::Backend() {
    return *State().backend;
}

void Haptics::SetBackend(std::unique_ptr<IHapticsBackend> backend) {
    // Null is swapped for a recording backend, so Backend() can dereference without a check.
    if (!backend) backend = std::make_unique<RecordingHapticsBackend>(false);
    State().backend = std::move(backend);
}

RecordingHapticsBackend* Haptics::Recording() {
    return dynamic_cast<RecordingHapticsBackend*>(&Backend());
}

bool Haptics::SupportsPatterns() {
    return Backend().SupportsPatterns();
}

void Haptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None) return;
    IHapticsBackend& b = Backend();
    // A pattern is dropped without a word when the backend lacks support; there is no fallback to
    // Vibrate().
    if (b.SupportsPatterns()) b.PlayPattern(pattern);
}

void Haptics::Vibrate(int durationMs, int amplitude) {
    if (durationMs <= 0 || amplitude <= 0) return;
    // Vibrate(20000, 300) reaches the backend as 10000 ms at amplitude 255.
    Backend().Vibrate(std::min(durationMs, MAX_DURATION_MS), std::min(amplitude, MAX_AMPLITUDE));
}

}  // namespace Engine
