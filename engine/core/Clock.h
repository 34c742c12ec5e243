#pragma once

namespace Engine {

// Source of real (wall-clock, monotonic) time in seconds. The engine reads real time only through
// a clock, so tests substitute a VirtualClock and real-time waits run without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Blocks for about `seconds` of this clock's time (the frame limiter). A virtual clock advances instead.
    virtual void Sleep(double seconds) = 0;
};

}  // namespace Engine
