/*
 * Builds the timed routines on one shared coroutine, Run, whose progress p grows from 0 by step
 * time over duration. Delays pass no update callback, the value forms pass one, and the curve
 * forms add an evaluator. The time type selects both the clock that is read and the wait between
 * steps, while Start selects the matching runner rhythm.
 */
#include "framework/core/CorCol.h"

#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"

namespace Ambrel::Utilities {

namespace {

// NORMAL leaves the switch and shares the final return, so a value outside the enum also gets
// scaled time.
float StepTime(TimeScaleType type) {
    switch (type) {
        case TimeScaleType::UNSCALED:
            return Engine::Time::UnscaledDeltaTime();
        case TimeScaleType::FIXED:
            return Engine::Time::FixedDeltaTime();
        case TimeScaleType::FIXED_UNSCALED:
            return Engine::Time::FixedUnscaledDeltaTime();
        case TimeScaleType::NORMAL:
            break;
    }
    return Engine::Time::DeltaTime();
}

bool IsFixed(TimeScaleType type) {
    return type == TimeScaleType::FIXED || type == TimeScaleType::FIXED_UNSCALED;
}

// With d = 0 the first step makes p +infinity, whatever the step's time (no 0 / 0).
float Advance(float p, float stepTime, float d) {
    // Infinity satisfies p >= 1, so the routine finishes on its second step.
    if (d == 0.0f) return std::numeric_limits<float>::infinity();
    return p + stepTime / d;
}

using Curve = std::function<float(float)>;

// The common step rule; every parameter is held by value in the routine's frame.
Engine::Routine Run(float d, TimeScaleType type, Curve curve, CorCol::ValueUpdate update,
                    CorCol::Action onFinish) {
    float p = 0.0f;
    for (;;) {
        // The check precedes the advance, so completion falls one step after p reaches 1. With d =
        // 1 and steps of 0.4, update receives 0.4, 0.8, 1.2 and then exactly 1, followed by
        // onFinish.
        if (p >= 1.0f) {
            if (update) update(1.0f);
            if (onFinish) onFinish();
            co_return;
        }
        p = Advance(p, StepTime(type), d);
        // With a step time of 0, p stands still but update is still called with the same value.
        if (update) update(curve ? curve(p) : p);
        // The wait has to match the clock: fixed delta time is counted once per physics step, not
        // once per frame.
        if (IsFixed(type))
            co_await Engine::WaitPhysicsStep{};
        else
            co_await Engine::WaitNextStep{};
    }
}

// The curve-and-time-type form with a zero duration: the curve's value at 1, no completion call.
Engine::Routine CurveAtEnd(Engine::AnimationCurve curve, CorCol::ValueUpdate update) {
    if (update) update(curve.Evaluate(1.0f));
    co_return;
}

Curve Evaluator(const Engine::AnimationCurve& curve) {
    // The curve is captured by copy because the routine outlives the call that received the
    // reference.
    return [curve](float p) { return curve.Evaluate(p); };
}

}  // namespace

Engine::Routine CorCol::DelayAction(float delay, Action action) {
    return Run(delay, TimeScaleType::NORMAL, {}, {}, std::move(action));
}

Engine::Routine CorCol::Delay(float delay) {
    return Run(delay, TimeScaleType::NORMAL, {}, {}, {});
}

Engine::Routine CorCol::Delay(float delay, TimeScaleType timeScaleType) {
    return Run(delay, timeScaleType, {}, {}, {});
}

Engine::Routine CorCol::LerpValue01(float duration, ValueUpdate valueUpdate, Action onComplete) {
    return Run(duration, TimeScaleType::NORMAL, {}, std::move(valueUpdate), std::move(onComplete));
}

Engine::Routine CorCol::LerpValue01(float duration, TimeScaleType timeScaleType, ValueUpdate valueUpdate,
                                    Action onComplete) {
    return Run(duration, timeScaleType, {}, std::move(valueUpdate), std::move(onComplete));
}

Engine::Routine CorCol::LerpValue01(float duration, const Engine::AnimationCurve& curve, ValueUpdate valueUpdate,
                                    Action onComplete) {
    return Run(duration, TimeScaleType::NORMAL, Evaluator(curve), std::move(valueUpdate), std::move(onComplete));
}

Engine::Routine CorCol::LerpValue01(float duration, const Engine::AnimationCurve& curve, TimeScaleType timeScaleType,
                                    ValueUpdate valueUpdate, Action onComplete) {
    // Handled before Run, which would evaluate the curve at infinity. The curve overload without a
    // time type has no such branch.
    if (duration == 0.0f) return CurveAtEnd(curve, std::move(valueUpdate));
    return Run(duration, timeScaleType, Evaluator(curve), std::move(valueUpdate), std::move(onComplete));
}

Engine::RoutineHandle CorCol::Start(Engine::Routine routine, TimeScaleType type,
                                    const Engine::Object* owner) {
    // With an owner the routine is bound to that object; otherwise it runs unbound.
    if (owner) return Engine::RoutineRunner::Start(std::move(routine), *owner, ToRoutineTime(type));
    return Engine::RoutineRunner::Start(std::move(routine), ToRoutineTime(type));
}

}  // namespace Ambrel::Utilities
