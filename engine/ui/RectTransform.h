#pragma once

#include "engine/core/Transform.h"

namespace Engine {

// A Transform for UI: a rectangle placed relative to its parent's rectangle. Adding it to an
// object replaces the plain Transform (keeping the pose); authored as a component entry.
//
// The anchors are fractions of the parent rectangle (min = max pins a point, different values
// stretch); the pivot is the fraction of this rectangle that sits at the anchored position.
// Sizes are in canvas units (pixels divided by the canvas scale factor). The local position
// (x, y) is derived, kept in step at every canvas layout pass; writing the local or world
// position through Transform moves the anchored position accordingly at the next pass.
// The root rectangle of a screen-space canvas is driven by the canvas (the screen's size).
class RectTransform : public Transform {
    ENGINE_OBJECT(RectTransform, Transform)
public:
    RectTransform() = default;

    Vector2 GetAnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 GetPivot() const { return _pivot; }
    void SetPivot(Vector2 v);
    Vector2 GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right.
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Sets the size, whatever the anchors (sizeDelta takes up the difference).
    void SetSize(Vector2 size);
    // Anchors and offsets to fill the parent.
    void Stretch();

    // This rectangle in its own space (relative to the pivot), in canvas units.
    Rect GetRect() const;
    Vector2 GetSize() const { return GetRect().Size(); }
    // The parent's rectangle in the parent's space (zero size when the parent is no RectTransform).
    Rect GetParentRect() const;
    RectTransform* GetParentRectTransform() const;
    // Corners in world space: lower left, upper left, upper right, lower right. For a screen-space
    // canvas placed at the scene root, world space is screen pixels.
    void GetWorldCorners(Vector3 corners[4]) const;
    // Local-to-world from the derived layout of this rectangle and its RectTransform ancestors.
    Matrix4x4 ComputeLocalToWorld() const;

    // Layout side: this rectangle and local position for a given parent rectangle.
    void ComputeLayout(const Rect& parentRect, Rect& rect, Vector2& localPosition) const;
    // Writes the derived local position through to the Transform.
    void SyncLocalPosition(Vector2 localPosition);
    // The canvas's side: a root rectangle with a given size (a screen-space canvas).
    void DriveSize(Vector2 size);
    void ReleaseDrive() { _driven = false; }
    bool IsDriven() const { return _driven; }

private:
    Vector2 AnchorReference(const Rect& parentRect) const;
    // The anchored position, taking in a move made through the Transform since the last sync.
    Vector2 EffectiveAnchoredPosition(const Rect& parentRect) const;
    void Commit();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _anchoredPosition{0.0f, 0.0f};
    Vector2 _drivenSize{0.0f, 0.0f};
    Vector3 _lastSynced{0.0f, 0.0f, 0.0f};
    bool _hasSynced = false;
    bool _driven = false;
};

}  // namespace Engine
