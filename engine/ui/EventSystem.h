#pragma once

#include <functional>

#include "engine/core/MathTypes.h"

namespace Engine {

class GameObject;
struct PointerEventData;

// Turns the frame's touches into pointer events on UI objects (Update phase, once per frame):
// each pointer goes to the topmost raycast-target graphic of the topmost canvas that receives
// touches (see CanvasSystem), and its handlers are found on that object or its ancestors.
//
// Per pointer, in this order within a frame: enter/exit as the object under it changes; at the
// press, down (and selection); once it has moved the drag threshold from the press, begin drag on
// the drag handler (which also ends the press for a different pressed object: up, no click);
// drag while it moves; at the release, up, click (when released over the pressed object), end
// drag, then exit. Drag events go to the object that took the press, wherever the pointer is.
// The mouse, when present and not pressed, hovers as finger 0 (enter/exit only).
//
// Drag threshold: 10 pixels at 160 dpi, proportional to Screen::Dpi(), never under 5 pixels;
// SetDragThreshold sets a fixed value instead.
class EventSystem {
public:
    static bool IsEnabled();
    static void SetEnabled(bool enabled);

    // Whether this finger is over a UI object that takes touches this frame (checked at once
    // against the current layout, so behaviours may ask before the event system ran).
    static bool IsPointerOverUI(int fingerId);
    static bool IsPointerOverUI();  // any finger

    static GameObject* GetCurrentSelected();
    // Deselects the previous object (its deselect handlers) and selects this one.
    static void SetSelected(GameObject* object, PointerEventData* data = nullptr);

    static float GetDragThreshold();
    static void SetDragThreshold(float pixels);  // <= 0: back to the dpi-based value

    // The state of a pointer that is down or hovering, or nullptr.
    static const PointerEventData* GetPointer(int pointerId);

    // The UI system's side.
    static void Process();
    static void ResetState();
};

}  // namespace Engine
