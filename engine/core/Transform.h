#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Position, rotation and scale of a GameObject, relative to its parent. World values are derived
// from the parent chain and cached; writing any pose marks the subtree as changed. The hierarchy
// itself is owned by GameObject; the parent/child calls here forward to it.
class Transform : public Component {
    ENGINE_OBJECT(Transform, Component)
public:
    Transform() = default;

    Vector3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    Vector3 GetLossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    // Turns so that forward points along `direction` with world up.
    void SetForward(Vector3 direction);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = {0, 1, 0});
    void Translate(Vector3 worldOffset) { SetPosition(GetPosition() + worldOffset); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;
    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Transform* GetParent() const;
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Descendant by "Child/Grandchild" path, or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Set whenever this transform's world pose changes; cleared by whoever consumes it (physics).
    bool HasChanged() const { return _hasChanged; }
    void SetHasChanged(bool v) { _hasChanged = v; }
    // Grows with every world-pose change of any transform and every layer change of any object;
    // caches of poses (the physics world) compare it to skip their sync when nothing moved.
    static uint64_t ChangeStamp() { return _changeStamp; }
    static void BumpChangeStamp() { ++_changeStamp; }

protected:
    bool CanBeDisabled() const override { return false; }

private:
    friend class GameObject;
    friend class ObjectCloner;
    friend class HierarchyLoader;
    void MarkDirty();

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4x4 _world{1.0f};
    mutable bool _worldDirty = true;
    bool _hasChanged = true;
    static inline uint64_t _changeStamp = 0;
};

}  // namespace Engine
