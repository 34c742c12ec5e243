#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/OverlapOrder.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class Rigidbody;

// The Bullet world of one Application, created on first use and destroyed with the Application
// (after its final teardown, so colliders leaving during shutdown still find it). Colliders and
// bodies register themselves while active and enabled; Physics forwards queries here.
//
// Per physics step: FramePhase::PhysicsSimulate syncs transform writes to the world, runs one
// Bullet step of Time::FixedDeltaTime() and writes dynamic bodies' poses to their transforms;
// FramePhase::PhysicsEvents then delivers that step's trigger events (hook order 0 in both).
class PhysicsWorld {
public:
    // The running Application's world, created if needed; nullptr without an Application.
    static PhysicsWorld* Get();
    // The world if it exists already.
    static PhysicsWorld* Find();
    ~PhysicsWorld();

    void SyncTransforms();
    void Step(float dt);
    void DeliverTriggerEvents();
    // How far the time since the last step is into the next one, 0..1 (for interpolation).
    float InterpolationFactor() const;

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits);
    // The nearest `size` hits, nearest first, into `results` → count.
    int RaycastNonAlloc(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                        QueryTriggerInteraction triggers, RaycastHit* results, int size);
    int OverlapCapsule(Vector3 point0, Vector3 point1, float radius, Collider** results, int size,
                       LayerMask mask, QueryTriggerInteraction triggers,
                       OverlapOrder order = OverlapOrder::NearestFirst);

    Vector3 GetGravity() const;
    void SetGravity(Vector3 gravity);
    // The layer matrix changed: pairs are filtered anew from the next sync on.
    void LayerMatrixChanged();

    // Registration, from Collider and Rigidbody.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);  // shape, trigger flag or centre changed
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshBody(Rigidbody& body);  // mass, flags, constraints changed

    size_t ColliderCount() const;
    size_t BodyCount() const;

    struct Impl;

private:
    PhysicsWorld();
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
