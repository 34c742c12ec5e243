#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/async/TimeBase.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace Engine {

// How a tween runs. The defaults: Ease::OutQuad, scaled time, no target, no token.
struct TweenSettings {
    Ease ease = Ease::OutQuad;
    // Shapes progress instead of `ease` when set: value = lerp(from, to, curve(t)) for t in 0..1.
    std::optional<AnimationCurve> curve;
    TimeBase timeBase = TimeBase::Scaled;
    // When set, the tween stops (canceled, setter not called again) once this object is no longer
    // live, so a setter that writes into the target never sees it destroyed.
    Ref<Object> target;
    CancellationToken token;
};

namespace Detail {
class TweenState;
}

// A float animated through a setter over a duration, advanced once per frame in the Tween phase
// (after task resumption, before the late updates) by the elapsed scaled, unscaled or real time.
//
// - The setter gets `from` inside the starting call, then an eased value each frame from the
//   next one on, and exactly `to` in the frame the duration is reached; the tween then completes.
//   A duration of 0 or less sets `to` and completes inside the starting call.
// - Running needs no handle: a tween nobody keeps runs to its end. The handle can Cancel (the
//   value stays where it is), Complete (jump to `to` now), and be awaited: the task succeeds
//   when the tween completes and fails with OperationCanceledException when it is canceled (by
//   Cancel, its token, its target going, or the application shutting down).
// - Under time scale 0 a scaled tween stands still; an unscaled one goes on.
// - The setter may cancel or start tweens, including its own.
// Copies share one tween.
class Tween {
public:
    Tween() = default;

    static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                       TweenSettings settings = {});
    // From the getter's value now.
    static Tween To(const std::function<float()>& getter, std::function<void(float)> setter, float to,
                    float duration, TweenSettings settings = {});

    bool IsValid() const { return _state != nullptr; }
    bool IsActive() const;
    bool IsCompleted() const;  // ended by reaching its end (not by cancellation)
    float Elapsed() const;

    void Cancel();
    void Complete();
    // Runs `callback` when the tween completes (not when it is canceled); at once if it has.
    Tween& OnComplete(std::function<void()> callback);

    Task<void> AsTask() const;
    auto operator co_await() const { return AsTask().operator co_await(); }

    // Tweens running now (tests, debug panel).
    static size_t ActiveCount();

private:
    explicit Tween(std::shared_ptr<Detail::TweenState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::TweenState> _state;
};

}  // namespace Engine
