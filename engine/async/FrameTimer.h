#pragma once

#include <functional>

#include "engine/async/FrameNode.h"
#include "engine/async/TimeBase.h"

namespace Engine {

// A callback after some time, or every period, checked in the Resume phase. It fires no earlier
// than the frame after it was started (even for 0 s) and at most once per frame; a repeating
// timer keeps its phase (the next due time is the last due time plus the period). Stops when
// destroyed, or when the application shuts down. The callback may stop or restart the timer.
class FrameTimer final : public FrameNode {
public:
    FrameTimer() = default;
    explicit FrameTimer(std::function<void()> callback) : _callback(std::move(callback)) {}

    void SetCallback(std::function<void()> callback) { _callback = std::move(callback); }
    // Called instead when the application shuts down while the timer runs.
    void SetAbortCallback(std::function<void()> callback) { _onAbort = std::move(callback); }
    // Starts (or restarts) the timer; false when there is no running application.
    bool Start(double seconds, TimeBase base, double period = 0.0);
    void Stop() { Unschedule(); }
    bool IsRunning() const { return IsScheduled(); }

    static double Now(TimeBase base);

protected:
    void Tick() override;
    void OnAbort() override {
        if (_onAbort) _onAbort();
    }

private:
    std::function<void()> _callback;
    std::function<void()> _onAbort;
    TimeBase _base = TimeBase::Scaled;
    double _until = 0.0;
    double _period = 0.0;
};

// A callback every frame (or every physics step) at one FrameList point, from the frame after it
// was started. The callback may stop the ticker.
class FrameTicker final : public FrameNode {
public:
    explicit FrameTicker(std::function<void()> callback) : _callback(std::move(callback)) {}
    bool Start(FrameList list) { return Schedule(list); }
    void Stop() { Unschedule(); }

protected:
    void Tick() override { _callback(); }

private:
    std::function<void()> _callback;
};

}  // namespace Engine
