#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

namespace Engine {

// What the event system knows about one pointer (a finger, or the mouse as finger 0) while it is
// down or hovering. Handlers receive it by reference; it lives until the pointer ends.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};                 // screen pixels, this frame
    Vector2 delta{0, 0};                    // movement since last frame
    Vector2 pressPosition{0, 0};            // where the press began
    float pressTime = 0.0f;                 // unscaled time of the press
    Ref<GameObject> pointerCurrentRaycast;  // the object hit this frame (none over no UI)
    Ref<GameObject> pointerEnter;           // deepest object the pointer is in
    Ref<GameObject> pointerPress;           // object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;        // object hit at the press
    Ref<GameObject> pointerDrag;            // object that receives drags
    std::vector<Ref<GameObject>> hovered;   // objects entered, deepest first
    bool eligibleForClick = false;
    bool dragging = false;
    bool pressed = false;
    int clickCount = 0;
    bool used = false;  // a handler may mark it used; the event system does not read it
};

}  // namespace Engine
