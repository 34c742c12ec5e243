#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Tarnwick::UI {

// The game's enter and leave motion for a window's content, in real time (a paused game still
// animates its screens):
// - In: the target grows from IN_START_SCALE through IN_OVERSHOOT_SCALE to 1 in IN_DURATION
//   seconds (ease out), while the group fades in over the first IN_FADE_DURATION seconds.
// - Out: the target shrinks to OUT_END_SCALE and the group fades out in OUT_DURATION seconds.
// A missing group is simply not faded. Cancelling the token stops the motion where it is and
// fails the task with OperationCanceledException; a destroyed target ends it quietly.
class UIPop {
public:
    UIPop() = delete;
    static constexpr float IN_START_SCALE = 0.6f;
    static constexpr float IN_OVERSHOOT_SCALE = 1.1f;
    static constexpr float IN_DURATION = 0.28f;
    static constexpr float IN_FADE_DURATION = 0.12f;
    static constexpr float OUT_END_SCALE = 0.85f;
    static constexpr float OUT_DURATION = 0.18f;

    static Engine::Task<void> In(Engine::RectTransform* target, Engine::CanvasGroup* group,
                                 Engine::CancellationToken ct);
    static Engine::Task<void> Out(Engine::RectTransform* target, Engine::CanvasGroup* group,
                                  Engine::CancellationToken ct);
    // The In scale at a fraction (0..1) of its duration.
    static float InScaleAt(float t);
};

}  // namespace Tarnwick::UI
