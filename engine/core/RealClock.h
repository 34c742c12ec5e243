#pragma once

#include "engine/core/Clock.h"

namespace Engine {

// The monotonic system clock.
class RealClock final : public Clock {
public:
    double Now() const override;
    void Sleep(double seconds) override;
};

}  // namespace Engine
