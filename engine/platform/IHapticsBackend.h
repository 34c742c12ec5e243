#pragma once

#include "engine/platform/HapticPattern.h"

namespace Engine {

// Where Haptics sends its requests. Arguments arrive checked: a duration > 0 ms and an amplitude
// in 1..255.
class IHapticsBackend {
public:
    virtual ~IHapticsBackend() = default;
    virtual bool SupportsPatterns() const = 0;
    virtual void PlayPattern(HapticPattern pattern) = 0;
    virtual void Vibrate(int durationMs, int amplitude) = 0;
};

}  // namespace Engine
