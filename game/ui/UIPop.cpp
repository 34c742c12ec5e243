/*
 * Plays the enter and leave motions as tasks that wait a frame, add the unscaled frame time and
 * write scale and alpha through Apply. Handles replace the raw pointers, because the target may be
 * destroyed during a wait.
 */
#include "game/ui/UIPop.h"

#include <algorithm>

#include "engine/async/Delays.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Tarnwick::UI {

namespace {

// Fast at first, slow at the end: half the time covers 0.75 of the way.
float EaseOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

void Apply(Engine::RectTransform* target, Engine::CanvasGroup* group, float scale, float alpha) {
    if (target) target->SetLocalScale({scale, scale, 1.0f});
    if (group) group->SetAlpha(alpha);
}

}  // namespace

// Both halves meet at the overshoot. At t = 0.3 the scale is 0.6 + 0.5 × 0.75 = 0.975; at 0.8 it
// is 1.1 - 0.1 × 0.75 = 1.025.
float UIPop::InScaleAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Up to the overshoot in the first 60 %, then settling back to 1.
    constexpr float SPLIT = 0.6f;
    if (t < SPLIT) return IN_START_SCALE + (IN_OVERSHOOT_SCALE - IN_START_SCALE) * EaseOut(t / SPLIT);
    return IN_OVERSHOOT_SCALE + (1.0f - IN_OVERSHOOT_SCALE) * EaseOut((t - SPLIT) / (1.0f - SPLIT));
}

Engine::Task<void> UIPop::In(Engine::RectTransform* target, Engine::CanvasGroup* group,
                             Engine::CancellationToken ct) {
    Engine::Ref<Engine::RectTransform> rt(target);
    Engine::Ref<Engine::CanvasGroup> cg(group);
    float elapsed = 0.0f;
    // Applied before the first wait, so the content is not seen at full size for a frame.
    Apply(rt.Get(), cg.Get(), IN_START_SCALE, 0.0f);
    while (elapsed < IN_DURATION) {
        co_await Engine::NextFrame(ct);
        if (!rt) co_return;
        elapsed += Engine::Time::UnscaledDeltaTime();
        Apply(rt.Get(), cg.Get(), InScaleAt(elapsed / IN_DURATION),
              std::min(1.0f, elapsed / IN_FADE_DURATION));
    }
    Apply(rt.Get(), cg.Get(), 1.0f, 1.0f);
}

Engine::Task<void> UIPop::Out(Engine::RectTransform* target, Engine::CanvasGroup* group,
                              Engine::CancellationToken ct) {
    Engine::Ref<Engine::RectTransform> rt(target);
    Engine::Ref<Engine::CanvasGroup> cg(group);
    float elapsed = 0.0f;
    // Runs linearly from scale 1 and alpha 1, whatever the current values are: after 0.09 s they
    // are 0.925 and 0.5.
    while (elapsed < OUT_DURATION) {
        co_await Engine::NextFrame(ct);
        if (!rt) co_return;
        elapsed += Engine::Time::UnscaledDeltaTime();
        const float t = std::min(1.0f, elapsed / OUT_DURATION);
        Apply(rt.Get(), cg.Get(), 1.0f + (OUT_END_SCALE - 1.0f) * t, 1.0f - t);
    }
}

}  // namespace Tarnwick::UI
