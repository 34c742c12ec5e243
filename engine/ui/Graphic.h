#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace Engine {

class Canvas;
class RectTransform;
class Texture;
class UIMeshBuilder;

// Base of everything drawn on a canvas. The drawn colour is color x tint (the tint is the
// selectable's state colour, faded over real time), with the alpha of the canvas groups above
// multiplied in. A raycast target graphic takes touches for its object (and the handlers there
// and above it); it needs a RectTransform.
class Graphic : public Behaviour {
    ENGINE_OBJECT(Graphic, Behaviour)
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // Fades the tint to `target` over `duration` seconds of real time (0: at once).
    void CrossFadeColor(const Color& target, float duration);
    Color GetTint() const;

    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;

    // Fills `mesh` in the space of `rect` (this graphic's rectangle). Called every frame it draws.
    virtual void PopulateMesh(UIMeshBuilder& mesh, const Rect& rect);
    // Whether a point of this graphic's rectangle space takes touches (default: the whole rect).
    virtual bool HitTest(Vector2 localPoint, const Rect& rect) const { return rect.Contains(localPoint); }
    // Covers the whole screen whatever its rectangle (transition effects).
    virtual bool CoversScreen() const { return false; }

private:
    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
    Color _tintFrom{1, 1, 1, 1};
    Color _tintTo{1, 1, 1, 1};
    double _tintStart = 0.0;
    float _tintDuration = 0.0f;
};

}  // namespace Engine
