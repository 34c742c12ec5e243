#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Canvas;
class Graphic;
class UIDrawList;

// One graphic placed for this frame, as the layout pass found it.
struct UIElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;            // nearest canvas
    const Canvas* projection = nullptr;  // world-space canvas whose projection places the vertices
    Matrix4x4 matrix{1.0f};              // graphic rect space -> screen pixels (or world, when projected)
    Rect rect;                           // the graphic's rectangle in its own space
    Vector2 corners[4];                  // on screen: lower left, upper left, upper right, lower right
    float pixelsPerUnit = 1.0f;
    float alpha = 1.0f;            // canvas groups, multiplied
    bool interactable = true;      // canvas groups
    bool blocksRaycasts = true;    // canvas groups
    bool receivesTouches = false;  // its canvas has an enabled GraphicRaycaster
    bool visible = true;           // false when a projected corner is not on screen
};

// Lays out every enabled canvas and turns its graphics into the frame's UI draw list. Graphics
// without a texture of their own are drawn with the default font's atlas (its white block), so
// text and plain shapes share one texture and consecutive graphics batch into one command. Installs
// itself into the running Application when the first canvas is enabled:
//   Update, order -100: the pointer event system (touches -> events, clicks)
//   Render, order -100: clears and fills UIDrawList::Current() (the renderer draws it at order 0)
class CanvasSystem {
public:
    static void Install();
    static void Register(Canvas& canvas);
    static void Unregister(Canvas& canvas);

    // Every graphic to draw, bottom first: canvases by sorting order then hierarchy order,
    // graphics in hierarchy order inside each. Also syncs RectTransforms' derived positions.
    static void Collect(std::vector<UIElement>& out);
    // Appends the geometry of `elements` (or of a fresh Collect) to `list`.
    static void BuildDrawList(UIDrawList& list);
    static void Emit(const std::vector<UIElement>& elements, UIDrawList& list);
    // The topmost element at a screen point that takes touches, or nullptr.
    static const UIElement* Raycast(const std::vector<UIElement>& elements, Vector2 screenPoint);
    // Whether a screen point falls inside an element's placed shape.
    static bool Hit(const UIElement& element, Vector2 screenPoint);
};

}  // namespace Engine
