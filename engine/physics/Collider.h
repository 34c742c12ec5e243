#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody;
template <class T>
class Observable;
template <class T>
class Subject;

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
// Trigger events of this collider reach, in this order: the ITriggerHandler behaviours (see
// ITriggerHandler.h), the listeners in the order they were added, then the event streams. Adding
// or removing listeners while events are delivered is safe (changes apply from the next event).
// The streams carry the other collider, valid while the value is delivered (keep a Ref<Collider>
// to hold on to it); they follow Subject's rules (engine/reactive/Subject.h; include
// engine/reactive/Observable.h to subscribe) and complete when this collider is destroyed.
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
    Observable<Collider*> OnTriggerEnterAsObservable();
    Observable<Collider*> OnTriggerStayAsObservable();
    Observable<Collider*> OnTriggerExitAsObservable();
    // Removes a listener of any kind by the id its Add call returned; unknown ids are ignored.
    void RemoveTriggerListener(int id);

    // Appends this collider's surface as world-space triangles (level geometry for navigation).
    // Shapes without a useful triangle form (spheres, capsules) append nothing.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

protected:
    Collider();  // out of line: the stream holders need Subject complete
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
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
    void NotifyListeners(ListenerKind kind, Collider& other);

    bool _isTrigger = false;
    Vector3 _center{0.0f};
    std::vector<Listener> _listeners;
    int _nextListenerId = 1;
    std::unique_ptr<Subject<Collider*>> _streams[3];  // by ListenerKind, made on first use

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
