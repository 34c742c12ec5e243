#pragma once

#include <functional>

#include "engine/async/Routine.h"
#include "engine/async/RoutineRunner.h"
#include "framework/core/TimeScaleType.h"

namespace Engine {
class AnimationCurve;
class Object;
}  // namespace Engine

namespace Ambrel::Utilities {

// Frame-stepped routines for timed waits and for driving a value from 0 to 1.
//
// Step rule (p starts at 0, d is the delay or duration): each step, if p >= 1 the routine finishes
// (LerpValue01 calls valueUpdate(1), not the curve's value, then onComplete); otherwise p grows by
// this step's time / d and LerpValue01 calls valueUpdate(p) (or the curve at p). The first update
// comes in the starting step, the last regular one may exceed 1, and the routine ends one step
// after its time reached d. With d = 0 the first update receives +infinity, except in the overload
// with a curve and a time type, which then updates with the curve at 1 and ends at once without
// onComplete.
//
// A routine advances in the rhythm of the runner that steps it: start routines of a non-NORMAL type
// with Start() (or RoutineRunner with ToRoutineTime(type)) so unscaled ones go on at time scale 0
// and fixed ones step after every physics step. A routine nested inside another steps in the outer
// one's rhythm.
class CorCol {
public:
    using Action = std::function<void()>;
    using ValueUpdate = std::function<void(float)>;

    static Engine::Routine DelayAction(float delay, Action action);
    static Engine::Routine Delay(float delay);
    static Engine::Routine Delay(float delay, TimeScaleType timeScaleType);
    static Engine::Routine LerpValue01(float duration, ValueUpdate valueUpdate, Action onComplete = {});
    static Engine::Routine LerpValue01(float duration, const Engine::AnimationCurve& curve,
                                       ValueUpdate valueUpdate, Action onComplete = {});
    static Engine::Routine LerpValue01(float duration, TimeScaleType timeScaleType, ValueUpdate valueUpdate,
                                       Action onComplete = {});
    static Engine::Routine LerpValue01(float duration, const Engine::AnimationCurve& curve,
                                       TimeScaleType timeScaleType, ValueUpdate valueUpdate,
                                       Action onComplete = {});

    // Starts `routine` on the runner in the rhythm of `type`, bound to `owner` when given.
    static Engine::RoutineHandle Start(Engine::Routine routine, TimeScaleType type = TimeScaleType::NORMAL,
                                       const Engine::Object* owner = nullptr);
};

}  // namespace Ambrel::Utilities
