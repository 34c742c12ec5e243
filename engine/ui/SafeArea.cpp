/*
 * Turns the screen's safe area into anchor fractions, with zero size delta and anchored position,
 * so the rectangle covers just that part of its parent.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(SafeArea, t) {
    t.Field("conformX", &SafeArea::_conformX);
    t.Field("conformY", &SafeArea::_conformY);
}

void SafeArea::Apply(RectTransform& rect) const {
    float w = float(Screen::Width()), h = float(Screen::Height());
    if (w <= 0 || h <= 0) return;
    Rect safe = Screen::SafeArea();
    // On a 2000 wide screen, a safe area from x 100 to 1820 gives anchors 0.05 and 0.91; an axis
    // left out keeps the full 0 to 1.
    Vector2 amin{_conformX ? safe.XMin() / w : 0.0f, _conformY ? safe.YMin() / h : 0.0f};
    Vector2 amax{_conformX ? safe.XMax() / w : 1.0f, _conformY ? safe.YMax() / h : 1.0f};
    if (rect.GetAnchorMin() != amin) rect.SetAnchorMin(amin);
    if (rect.GetAnchorMax() != amax) rect.SetAnchorMax(amax);
    if (rect.GetSizeDelta() != Vector2(0)) rect.SetSizeDelta({0, 0});
    if (rect.GetAnchoredPosition() != Vector2(0)) rect.SetAnchoredPosition({0, 0});
}

}  // namespace Engine
