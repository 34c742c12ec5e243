/*
 * Forwards static physics calls to the current PhysicsWorld and holds the settings that exist
 * without one: the layer pairs that ignore each other and whether queries hit triggers. Queries
 * look the world up on each call and report no hit, or a count of 0, when there is none. Many
 * overloads only reshape their arguments: rays are split into origin and direction, a line becomes
 * a raycast of limited length, and a sphere becomes a capsule without length. Changes to the layer
 * matrix are announced to the world.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Ray.h"

namespace Engine {

namespace {
// Kept apart from the world, so values can be set before a world exists and do not go away with
// it.
struct Settings {
    uint32_t ignore[LayerMask::LAYER_COUNT] = {};  // bit n of row m: layers m and n do not interact
    bool queriesHitTriggers = true;
};
Settings& Global() {
    static Settings s;
    return s;
}
bool ValidLayer(int layer) {
    return layer >= 0 && layer < LayerMask::LAYER_COUNT;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    // Cleared first, so a miss or an absent world never leaves the caller with an earlier result.
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Find();
    return world && world->Raycast(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world && world->Raycast(origin, direction, maxDistance, mask, triggers, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
    // Stays empty when there is no world, so callers can loop over the result without a check.
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* world = PhysicsWorld::Find())
        world->RaycastAll(origin, direction, maxDistance, mask, triggers, hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, mask, triggers);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int size,
                             float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    // Without room for a single result the count is 0, and the world is not asked.
    if (!results || size <= 0) return 0;
    PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->RaycastNonAlloc(origin, direction, maxDistance, mask, triggers, results, size) : 0;
}

bool Physics::Linecast(Vector3 start, Vector3 end, LayerMask mask, QueryTriggerInteraction triggers) {
    // The hit is needed only to reach the other overload and is thrown away.
    RaycastHit hit;
    return Linecast(start, end, hit, mask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask,
                       QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    // The segment's length becomes the distance limit: from (0, 0, 0) to (3, 0, 4) the ray stops
    // at 5.
    float length = glm::length(d);
    hit = RaycastHit{};
    // Equal end points give no direction to cast along. Written as a negated comparison, the test
    // also catches a NaN length, which `length <= 0` would let through.
    if (!(length > 0.0f)) return false;
    return Raycast(start, d, hit, length, mask, triggers);
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int size, LayerMask mask,
                                   QueryTriggerInteraction triggers, OverlapOrder order) {
    PhysicsWorld* world = PhysicsWorld::Find();
    // With both end points at the centre, the capsule is exactly the sphere.
    return world ? world->OverlapCapsule(center, center, radius, results, size, mask, triggers, order) : 0;
}

int Physics::OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, Collider** results,
                                    int size, LayerMask mask, QueryTriggerInteraction triggers,
                                    OverlapOrder order) {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->OverlapCapsule(point0, point1, radius, results, size, mask, triggers, order) : 0;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // This also guards the shifts below, which are undefined for a negative count or one of 32 and
    // more.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    Settings& s = Global();
    uint32_t a = 1u << layer1, b = 1u << layer2;
    if (ignore) {
        // Both rows are written to keep the matrix symmetric: ignoring 8 and 9 sets bit 9 in row 8
        // and bit 8 in row 9. For a layer paired with itself, both writes hit the same bit.
        s.ignore[layer1] |= b;
        s.ignore[layer2] |= a;
    } else {
        s.ignore[layer1] &= ~b;
        s.ignore[layer2] &= ~a;
    }
    // The world is told even when the bits did not change.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Invalid layers count as not ignored.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    // One row is enough, since both orders of a pair are stored alike.
    return (Global().ignore[layer1] >> layer2) & 1u;
}

void Physics::ResetLayerCollisionMatrix() {
    // Only the layer pairs are reset; the trigger setting keeps its value.
    for (auto& row : Global().ignore)
        row = 0;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->LayerMatrixChanged();
}

bool Physics::QueriesHitTriggers() {
    return Global().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    // Unlike a change of the matrix, this is only stored, and the world is not notified.
    Global().queriesHitTriggers = hit;
}

Vector3 Physics::GetGravity() {
    PhysicsWorld* world = PhysicsWorld::Get();
    // Without a world the answer is this fixed default, and a value passed to SetGravity is not
    // remembered.
    return world ? world->GetGravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(Vector3 gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->SetGravity(gravity);
}

void Physics::SyncTransforms() {
    // With no world there are no poses to bring up to date, so the call does nothing.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->SyncTransforms();
}

}  // namespace Engine
