#pragma once

#include <functional>

#include "engine/async/Routine.h"
#include "game/utilities/CurveType.h"

namespace Tarnwick::UI {

// The timed steps the finger hints are made of. All run in real time, so a paused game (time scale 0)
// does not freeze a hint; start them (or the routine that awaits them) in the unscaled rhythm.
class TutorRoutines {
public:
    using Apply = std::function<void(float)>;
    using Done = std::function<void()>;

    // A curved lerp over `duration` seconds of unscaled frame time: every step the coefficient,
    // mapped through the named curve preset (linear when the preset is missing), goes to `apply`;
    // once it has reached 1, `apply(1)` and then `done`. A duration of 0 applies the curve's value at
    // 1 at once and ends without `done`; so does a negative one.
    static Engine::Routine CurvedLerp(float duration, Utilities::AnimationCurves::CurveType curve,
                                      Apply apply, Done done = {});
    // Every frame while the real time since the start is within `duration`: `apply(elapsed ÷
    // duration)`; the final value is not forced to 1. A duration of 0 or less applies 1 at once.
    static Engine::Routine LinearRealtime(float duration, Apply apply);
    // Waits `seconds` of real time, at least one frame.
    static Engine::Routine WaitRealtime(float seconds);
};

}  // namespace Tarnwick::UI
