#pragma once

#include <cstdint>
#include <functional>

#include "engine/async/Routine.h"
#include "engine/async/TimeBase.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Unit.h"

namespace Engine {

class GameObject;

// Streams the engine sources. Each subscription runs on its own: subscribing starts it,
// disposing stops it before it delivers again. Everything is delivered on the main thread at a
// frame point. When the application shuts down, running timers and frame streams complete.
class Streams {
public:
    // One value (0) `seconds` after subscribing, then completion. It comes no earlier than the
    // next frame (even for 0), in the Resume phase, so real-time limits run on the virtual clock
    // in tests and deliver on the main thread.
    static Observable<int64_t> Timer(double seconds, TimeBase base = TimeBase::Scaled);
    // 0, 1, 2, ... first after `dueSeconds`, then every `period` seconds (keeping the phase; at most
    // one value per frame, so a long frame delays rather than bunches them). A period of 0 or less
    // delivers once per frame after the first.
    static Observable<int64_t> Timer(double dueSeconds, double period, TimeBase base = TimeBase::Scaled);
    static Observable<int64_t> Interval(double period, TimeBase base = TimeBase::Scaled) {
        return Timer(period, period, base);
    }
    // The frame count once per frame, in the Update phase (after the behaviours' updates), from the
    // frame after subscribing on. Never completes (except at shutdown).
    static Observable<int64_t> EveryFrame();
    // The same in the LateUpdate phase, after the late behaviours.
    static Observable<int64_t> EveryLateFrame();
    // The physics step count after every physics step.
    static Observable<int64_t> EveryPhysicsStep();
    // A routine as a stream: subscribing starts the routine made by `make` (its first step runs
    // inside Subscribe); disposing stops it before its next step; when it ends, Unit and then the
    // completion are delivered. A failure is logged as an unhandled routine error and completes it.
    static Observable<Unit> FromRoutine(std::function<Routine()> make, RoutineTime time = RoutineTime::Frame);
    // Unit and completion when `object` is destroyed (at once for one already destroyed).
    static Observable<Unit> OnDestroy(GameObject& object);

    // Live timer and frame-stream subscriptions (tests, benchmarks).
    static size_t ActiveCount();
};

}  // namespace Engine
