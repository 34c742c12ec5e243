#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

class RectTransform;

// Fits its RectTransform to Screen::SafeArea() (the part clear of notches and rounded corners)
// at every layout pass. Meant for a direct child of a screen-space canvas's root, whose
// rectangle is the whole screen.
class SafeArea : public Behaviour {
    ENGINE_OBJECT(SafeArea, Behaviour)
public:
    bool GetConformX() const { return _conformX; }
    void SetConformX(bool v) { _conformX = v; }
    bool GetConformY() const { return _conformY; }
    void SetConformY(bool v) { _conformY = v; }

    // Layout side: sets the anchors from the safe area (offsets zero).
    void Apply(RectTransform& rect) const;

private:
    bool _conformX = true;
    bool _conformY = true;
};

}  // namespace Engine
