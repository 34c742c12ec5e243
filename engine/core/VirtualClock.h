#pragma once

#include "engine/core/Clock.h"

namespace Engine {

// A clock that moves only when told to. Headless runs and tests use it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0.0) : _now(start) {}
    double Now() const override { return _now; }
    void Sleep(double seconds) override { Advance(seconds); }
    void Advance(double seconds) {
        if (seconds > 0.0) _now += seconds;
    }

private:
    double _now;
};

}  // namespace Engine
