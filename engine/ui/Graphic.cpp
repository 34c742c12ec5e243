/*
 * Holds the shared state of drawable elements, chiefly a tint computed on demand from a start time
 * rather than stepped each frame.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(Graphic, t) {
    t.Abstract();
    t.Field("color", &Graphic::_color);
    t.Field("raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::PopulateMesh(UIMeshBuilder&, const Rect&) {}

void Graphic::CrossFadeColor(const Color& target, float duration) {
    // Read before the target is replaced, so a fade begun during another continues from the colour
    // now showing.
    _tintFrom = GetTint();
    _tintTo = target;
    _tintStart = Time::UnscaledTime();
    _tintDuration = duration > 0 ? duration : 0.0f;
}

Color Graphic::GetTint() const {
    // Also keeps the division below away from zero.
    if (_tintDuration <= 0.0f) return _tintTo;
    float t = float((Time::UnscaledTime() - _tintStart) / double(_tintDuration));
    return Color::Lerp(_tintFrom, _tintTo, t);
}

RectTransform* Graphic::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(&GetTransform());
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}

}  // namespace Engine
