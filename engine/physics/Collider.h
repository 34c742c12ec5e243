#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Base of the collision shapes. A collider is in the physics world while it is active and
// enabled: enabling adds it at once, disabling (or deactivating/destroying its object) takes it
// out at once, so queries in the same frame already see the change.
//
// Without a Rigidbody on its object or a parent the collider is static; writing its transform
// moves it (queries and the next step see the new pose). Non-trigger colliders on the Rigidbody's
// own object form that body's shape; triggers, and colliders on child objects of a body, follow
// their transforms and count as part of that body for events and collision filtering. Shape
// sizes follow the object's scale.
//
// Trigger listeners are called after the ITriggerHandler behaviours of the same event, in the
// order they were added; adding or removing listeners while events are delivered is safe (changes
// apply from the next event).
class Collider : public Component {
    ENGINE_OBJECT(Collider, Component)
public:
    ~Collider() override;

    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    Vector3 GetCenter() const { return _center; }
    void SetCenter(Vector3 center);
    int GetLayer() const;
    // The shape's centre in world space.
    Vector3 GetWorldCenter() const;
    // The enabled Rigidbody on this object or the nearest parent that has one, or nullptr.
    Rigidbody* GetAttachedRigidbody() const;
    bool IsInWorld() const { return _inWorld; }

    using TriggerListener = std::function<void(Collider& other)>;
    int AddTriggerEnterListener(TriggerListener fn) { return AddListener(Enter, std::move(fn)); }
    int AddTriggerStayListener(TriggerListener fn) { return AddListener(Stay, std::move(fn)); }
    int AddTriggerExitListener(TriggerListener fn) { return AddListener(Exit, std::move(fn)); }
    // Removes a listener of any kind by the id its Add call returned; unknown ids are ignored.
    void RemoveTriggerListener(int id);

    // Appends this collider's surface as world-space triangles (level geometry for navigation).
    // Shapes without a useful triangle form (spheres, capsules) append nothing.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // A new shape for the given absolute world scale; the world owns it until it is replaced.
    virtual btCollisionShape* CreateShape(Vector3 scale) const = 0;
    // Concave shapes cannot join a moving body's compound; they always stay their own object.
    virtual bool IsConcave() const { return false; }
    // Subclasses call this when a dimension changes at run time.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    enum ListenerKind { Enter, Stay, Exit };
    struct Listener {
        int id;
        ListenerKind kind;
        TriggerListener fn;
    };
    int AddListener(ListenerKind kind, TriggerListener fn);
    void Notify(ListenerKind kind, Collider& other);

    bool _isTrigger = false;
    Vector3 _center{0.0f};
    std::vector<Listener> _listeners;
    int _nextListenerId = 1;

    // Physics world state (PhysicsWorld only).
    bool _inWorld = false;
    btCollisionShape* _shape = nullptr;    // owned
    btCollisionObject* _object = nullptr;  // owned; nullptr while part of a body's compound
    Rigidbody* _body = nullptr;            // the body whose compound holds this shape
    Rigidbody* _attached = nullptr;        // the body this collider counts as part of
    Vector3 _shapeScale{1.0f};
    int _layer = 0;
    int _worldIndex = -1;
};

}  // namespace Engine
