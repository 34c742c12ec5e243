/*
 * Ties a collider's enabled state to its place in the physics world and delivers trigger events to
 * its subscribers. OnEnable hands it to the PhysicsWorld and OnDisable takes it out; in between,
 * changed properties reach the world through ShapeChanged. Events arrive through Notify, which
 * calls the listeners and then the stream of that kind.
 */
#include "engine/physics/Collider.h"

#include <exception>

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subject.h"

namespace Engine {

ENGINE_REGISTER(Collider, t) {
    t.Field("isTrigger", &Collider::_isTrigger);
    t.Field("center", &Collider::_center);
}

Collider::Collider() = default;

Collider::~Collider() {
    // The world takes colliders out in OnDisable; this only guards objects torn down without it.
    if (_inWorld)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
    // The Bullet object points at the shape without owning it, so the object goes first. Either
    // may be null, which delete accepts.
    delete _object;
    delete _shape;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddCollider(*this);
}

void Collider::OnDestroy() {
    // A stream exists only if someone asked for it, so empty slots are skipped.
    for (auto& stream : _streams)
        if (stream) stream->OnCompleted();
}

Observable<Collider*> Collider::OnTriggerEnterAsObservable() {
    if (!_streams[Enter]) _streams[Enter] = std::make_unique<Subject<Collider*>>();
    return _streams[Enter]->AsObservable();
}

Observable<Collider*> Collider::OnTriggerStayAsObservable() {
    if (!_streams[Stay]) _streams[Stay] = std::make_unique<Subject<Collider*>>();
    return _streams[Stay]->AsObservable();
}

Observable<Collider*> Collider::OnTriggerExitAsObservable() {
    if (!_streams[Exit]) _streams[Exit] = std::make_unique<Subject<Collider*>>();
    return _streams[Exit]->AsObservable();
}

void Collider::OnDisable() {
    if (!_inWorld) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    // Outside the world the new value is simply stored; CreateShape reads the fields when a shape
    // is next made.
    if (!_inWorld) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RefreshCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    if (_center == center) return;
    _center = center;
    ShapeChanged();
}

int Collider::GetLayer() const {
    return GetGameObject().GetLayer();
}

Vector3 Collider::GetWorldCenter() const {
    return GetTransform().TransformPoint(_center);
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    // In the world the stored body is the answer. Outside it the parents are searched from this
    // object upward, and a Rigidbody that is not in the world is passed over, so a body further up
    // can still be found.
    if (_inWorld) return _attached;
    for (GameObject* g = &GetGameObject(); g; g = g->GetParent())
        if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->IsInWorld()) return rb;
    return nullptr;
}

int Collider::AddListener(ListenerKind kind, TriggerListener fn) {
    // Ids count up from 1 across all three kinds, which is why RemoveTriggerListener needs no
    // kind.
    int id = _nextListenerId++;
    _listeners.push_back({id, kind, std::move(fn)});
    return id;
}

void Collider::RemoveTriggerListener(int id) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
        if (it->id == id) {
            _listeners.erase(it);
            return;
        }
    }
}

void Collider::Notify(ListenerKind kind, Collider& other) {
    // A listener may destroy either collider. Both references are tested again before the stream
    // is touched, because after that `this` or `other` could be gone.
    Ref<Collider> self(this), otherRef(&other);
    NotifyListeners(kind, other);
    if (!self || !otherRef) return;
    if (Subject<Collider*>* stream = _streams[kind].get(); stream && stream->HasObservers()) {
        try {
            stream->OnNext(&other);
        } catch (const std::exception& e) {
            // The error is logged and goes no further, so a throwing subscriber does not break off
            // the caller's delivery of other events.
            Log::Error(std::string("Unhandled error in a trigger stream subscriber: ") + e.what(), this);
        }
    }
}

void Collider::NotifyListeners(ListenerKind kind, Collider& other) {
    if (_listeners.empty()) return;
    // A copy: listeners may add or remove listeners (or destroy things) while being called.
    std::vector<TriggerListener> calls;
    for (auto& l : _listeners)
        if (l.kind == kind) calls.push_back(l.fn);
    Ref<Collider> self(this), otherRef(&other);
    for (auto& fn : calls) {
        // Tested before each call: once a listener has destroyed either collider, the remaining
        // ones are skipped.
        if (!self || !otherRef) return;
        try {
            fn(other);
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a trigger listener: ") + e.what(), this);
        }
    }
}

void Collider::AppendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const {}

}  // namespace Engine
