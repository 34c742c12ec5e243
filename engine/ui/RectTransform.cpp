/*
 * Derives a rectangle and a local position from anchors, pivot, size delta and anchored position,
 * measured against the parent's rectangle. Results are computed on request by walking up the
 * parents, while Commit writes the position back to the base Transform after a setter. _lastSynced
 * remembers what was written, so a differing local position is read as a move made from outside
 * and turned into an anchored position. A driven transform leaves this scheme: its size is given
 * and its position is taken as it stands.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace Engine {

ENGINE_REGISTER(RectTransform, t) {
    t.Field("anchorMin", &RectTransform::_anchorMin);
    t.Field("anchorMax", &RectTransform::_anchorMax);
    t.Field("pivot", &RectTransform::_pivot);
    t.Field("sizeDelta", &RectTransform::_sizeDelta);
    t.Field("anchoredPosition", &RectTransform::_anchoredPosition);
}

RectTransform* RectTransform::GetParentRectTransform() const {
    Transform* parent = GetParent();
    return parent ? dynamic_cast<RectTransform*>(parent) : nullptr;
}

Rect RectTransform::GetParentRect() const {
    RectTransform* parent = GetParentRectTransform();
    return parent ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The reference is the point at the pivot's fraction between the two anchors. In a parent
    // spanning x from -100 to 100, anchors 0 and 1 with pivot 0.25 give -50.
    Vector2 amin = pr.Min() + _anchorMin * pr.Size();
    Vector2 amax = pr.Min() + _anchorMax * pr.Size();
    return amin + (amax - amin) * _pivot;
}

Vector2 RectTransform::EffectiveAnchoredPosition(const Rect& parentRect) const {
    Vector3 lp = GetLocalPosition();
    // The outside move wins over the stored value until Commit or SyncLocalPosition records it.
    if (_hasSynced && !_driven && lp != _lastSynced) return Vector2(lp) - AnchorReference(parentRect);
    return _anchoredPosition;
}

void RectTransform::ComputeLayout(const Rect& pr, Rect& rect, Vector2& localPosition) const {
    if (_driven) {
        // The rectangle is in local space with the pivot at the origin: 100 x 40 with a centred
        // pivot starts at (-50, -20).
        rect = {-_pivot.x * _drivenSize.x, -_pivot.y * _drivenSize.y, _drivenSize.x, _drivenSize.y};
        localPosition = Vector2(GetLocalPosition());
        return;
    }
    Vector2 amin = pr.Min() + _anchorMin * pr.Size();
    Vector2 amax = pr.Min() + _anchorMax * pr.Size();
    // The size delta adds to the span between the anchors: a span of 200 with -20 gives 180, and
    // equal anchors make it the whole size.
    Vector2 size = (amax - amin) + _sizeDelta;
    rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    localPosition = amin + (amax - amin) * _pivot + EffectiveAnchoredPosition(pr);
}

Rect RectTransform::GetRect() const {
    Rect rect;
    Vector2 lp;
    // The driven branch ignores the parent rectangle, so the walk up the hierarchy is spared.
    ComputeLayout(_driven ? Rect{} : GetParentRect(), rect, lp);
    return rect;
}

void RectTransform::SyncLocalPosition(Vector2 localPosition) {
    if (_driven) return;
    Rect pr = GetParentRect();
    // The reverse of Commit: here the local position is given and the anchored position follows
    // from it.
    _anchoredPosition = localPosition - AnchorReference(pr);
    Vector3 lp = GetLocalPosition();
    Vector3 want(localPosition, lp.z);
    if (lp != want) SetLocalPosition(want);
    _lastSynced = want;
    _hasSynced = true;
}

// Takes in an outside move, then writes the derived local position (after a setter).
void RectTransform::Commit() {
    if (_driven) return;
    Rect pr = GetParentRect();
    // Taken in before the layout is written, or the write below would wipe out the outside move.
    _anchoredPosition = EffectiveAnchoredPosition(pr);
    Rect rect;
    Vector2 lp;
    ComputeLayout(pr, rect, lp);
    Vector3 cur = GetLocalPosition();
    // Layout is two-dimensional, so z keeps its present value.
    Vector3 want(lp, cur.z);
    if (cur != want) SetLocalPosition(want);
    _lastSynced = want;
    _hasSynced = true;
}

Vector2 RectTransform::GetAnchoredPosition() const {
    return EffectiveAnchoredPosition(GetParentRect());
}

// The size delta stays, so the size follows the anchors: in a parent 200 wide, moving the lower
// anchor from 0 to 0.5 with the upper at 1 takes 100 off the width.
void RectTransform::SetAnchorMin(Vector2 v) {
    _anchoredPosition = GetAnchoredPosition();
    _anchorMin = v;
    Commit();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    _anchoredPosition = GetAnchoredPosition();
    _anchorMax = v;
    Commit();
}
void RectTransform::SetPivot(Vector2 v) {
    _anchoredPosition = GetAnchoredPosition();
    _pivot = v;
    Commit();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    _anchoredPosition = GetAnchoredPosition();
    _sizeDelta = v;
    Commit();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    _anchoredPosition = v;
    _hasSynced = false;  // the new value wins over any pending outside move
    Commit();
}

Vector2 RectTransform::GetOffsetMin() const {
    // The lower left corner relative to the lower anchor; the anchor span cancels out. Position
    // 10, delta 40 and pivot 0.5 give -10, and 30 for the upper offset.
    return GetAnchoredPosition() - _sizeDelta * _pivot;
}
Vector2 RectTransform::GetOffsetMax() const {
    return GetAnchoredPosition() + _sizeDelta * (Vector2(1) - _pivot);
}

// Shrinks the size and shifts the pivot point so that the opposite corner stays. Raising -10 to 0
// in that example gives delta 30 and position 15, and the upper offset is still 30.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - GetOffsetMin();
    Vector2 ap = GetAnchoredPosition();
    _sizeDelta -= offset;
    SetAnchoredPosition(ap + offset * (Vector2(1) - _pivot));
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - GetOffsetMax();
    Vector2 ap = GetAnchoredPosition();
    _sizeDelta += offset;
    SetAnchoredPosition(ap + offset * _pivot);
}

void RectTransform::SetSize(Vector2 size) {
    Rect pr = GetParentRect();
    // The part of the size that the anchors already supply; a later change of the parent's size
    // still changes the result.
    Vector2 anchored = (_anchorMax - _anchorMin) * pr.Size();
    SetSizeDelta(size - anchored);
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    // Commits the three fields above in one go and discards a pending outside move.
    SetAnchoredPosition({0, 0});
}

void RectTransform::DriveSize(Vector2 size) {
    // From now on Commit and SyncLocalPosition return early, so the setters store values without
    // moving the transform.
    _driven = true;
    _drivenSize = size;
}

Matrix4x4 RectTransform::ComputeLocalToWorld() const {
    if (_driven) return LocalToWorldMatrix();
    Rect rect;
    Vector2 lp;
    ComputeLayout(GetParentRect(), rect, lp);
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), Vector3(lp, GetLocalPosition().z)) *
                      glm::mat4_cast(GetLocalRotation()) * glm::scale(Matrix4x4(1.0f), GetLocalScale());
    // The parent's derived placement, so a local position not yet synced never leaks in.
    if (RectTransform* prt = GetParentRectTransform()) return prt->ComputeLocalToWorld() * local;
    // A parent without a rectangle has no derived layout, so its ordinary matrix is used.
    if (Transform* parent = GetParent()) return parent->LocalToWorldMatrix() * local;
    return local;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = GetRect();
    Matrix4x4 m = ComputeLocalToWorld();
    // Clockwise from the lower left; callers get the corners in this order.
    const Vector2 c[4] = {
        {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector3(m * Vector4(c[i], 0, 1));
}

}  // namespace Engine
