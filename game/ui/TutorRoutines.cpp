/*
 * Builds the timed steps of the finger hints as coroutines. The curved step passes its work on to
 * CorCol's 0 to 1 lerp, while the linear one runs its own loop on the real-time clock and calls
 * back once per step.
 */
#include "game/ui/TutorRoutines.h"

#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "framework/core/CorCol.h"
#include "game/utilities/Curves.h"

namespace Tarnwick::UI {

using Utilities::AnimationCurves::Curves;
using Utilities::AnimationCurves::CurveType;

Engine::Routine TutorRoutines::CurvedLerp(float duration, CurveType curve, Apply apply, Done done) {
    const Engine::AnimationCurve* preset = Curves::GetPreset(curve);
    const Engine::AnimationCurve shape = preset ? *preset : Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // A negative (or not a number) duration would never reach its end: it counts as 0.
    if (!(duration > 0.0f)) duration = 0.0f;
    return Ambrel::Utilities::CorCol::LerpValue01(duration, shape, Ambrel::Utilities::TimeScaleType::UNSCALED,
                                                  std::move(apply), std::move(done));
}

Engine::Routine TutorRoutines::LinearRealtime(float duration, Apply apply) {
    // Written as a negated comparison so that NaN also lands here and never reaches the division.
    if (!(duration > 0.0f)) {
        apply(1.0f);
        co_return;
    }
    const double start = Engine::Time::RealtimeSinceStartup();
    for (;;) {
        const double elapsed = Engine::Time::RealtimeSinceStartup() - start;
        // The check comes before the call, so the coefficient stays at or below 1: with duration
        // 0.5, elapsed 0.49 gives 0.98, and 0.51 ends without a further call.
        if (elapsed > double(duration)) co_return;
        apply(float(elapsed / double(duration)));
        co_await Engine::WaitNextStep{};
    }
}

Engine::Routine TutorRoutines::WaitRealtime(float seconds) {
    co_await Engine::WaitRealtime{seconds > 0.0f ? double(seconds) : 0.0};
}

}  // namespace Tarnwick::UI
