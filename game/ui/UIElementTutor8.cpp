/*
 * Moves a finger along a closed curve by computing its position from the clock every frame while
 * enabled. The position depends on absolute time, not on steps added up, so a slow frame causes no
 * drift and re-enabling picks the curve up wherever the clock points.
 */
#include "game/ui/UIElementTutor8.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/RectTransform.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementTutor8, t) {
    t.Field("_fingerRT", &UIElementTutor8::_fingerRT)
        .Field("_lemniscateRadius", &UIElementTutor8::_lemniscateRadius)
        .Field("_heightCoef", &UIElementTutor8::_heightCoef)
        .Field("_speedCoef", &UIElementTutor8::_speedCoef);
}

Engine::Vector2 UIElementTutor8::PointAt(float a, float radius, float heightCoef) {
    const float s = std::sin(a), c = std::cos(a);
    // The divisor is at least 1, so no angle divides by zero. Radius 200 gives x = 282.8 at angle
    // 0 and the origin at a quarter turn.
    const float k = radius * std::sqrt(2.0f) * c / (1.0f + s * s);
    return {k, heightCoef * k * s};
}

void UIElementTutor8::OnEnable() {
    _tutorDisposables.Clear();
    // Placed at once, so the finger does not wait at its old position for the first frame
    // callback.
    Place();
    Engine::Streams::EveryFrame().Subscribe([this](const int64_t&) { Place(); }).AddTo(_tutorDisposables);
}

void UIElementTutor8::OnDisable() {
    _tutorDisposables.Clear();
}

void UIElementTutor8::Place() {
    if (!_fingerRT) return;
    const float a = float(Engine::Time::UnscaledTime()) * _speedCoef;
    _fingerRT->SetAnchoredPosition(PointAt(a, _lemniscateRadius, _heightCoef));
}

}  // namespace Tarnwick::UI
