#pragma once

#include <memory>

#include "engine/platform/IHapticsBackend.h"

namespace Engine {

// Vibrates through SDL: the rumble of the first game controller that has one, else the first
// haptic device with a rumble effect. Patterns are played as one short rumble each (strength and
// length by pattern). Without such a device, patterns are reported unsupported and requests do
// nothing. Opens SDL's game-controller and haptic subsystems itself and closes them again.
class SdlHapticsBackend final : public IHapticsBackend {
public:
    SdlHapticsBackend();
    ~SdlHapticsBackend() override;

    bool HasDevice() const;
    bool SupportsPatterns() const override { return HasDevice(); }
    void PlayPattern(HapticPattern pattern) override;
    void Vibrate(int durationMs, int amplitude) override;

    // The rumble a pattern is played as.
    struct Rumble {
        int durationMs;
        int amplitude;
    };
    static Rumble PatternRumble(HapticPattern pattern);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
