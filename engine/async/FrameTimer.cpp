#include "engine/async/FrameTimer.h"

#include "engine/core/Time.h"

namespace Engine {

double FrameTimer::Now(TimeBase base) {
    switch (base) {
        case TimeBase::Scaled:
            return Time::Mutable().time;
        case TimeBase::Unscaled:
            return Time::UnscaledTime();
        case TimeBase::Realtime:
            return Time::RealtimeSinceStartup();
    }
    return 0.0;
}

bool FrameTimer::Start(double seconds, TimeBase base, double period) {
    _base = base;
    _period = period > 0.0 ? period : 0.0;
    _until = Now(base) + (seconds > 0.0 ? seconds : 0.0);
    return Schedule(FrameList::Resume);
}

void FrameTimer::Tick() {
    if (Now(_base) + 1e-6 < _until) return;
    if (_period > 0.0) {
        _until += _period;
        // Stay on the list: the scheduler ticks this node again from the next frame on.
    } else {
        Unschedule();
    }
    if (_callback) _callback();  // may destroy this timer
}

}  // namespace Engine
