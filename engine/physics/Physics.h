#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/OverlapOrder.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
struct Ray;

// Scene queries and global settings of the physics world of the running Application.
//
// Every query first brings the world up to date with transform writes made since the last query
// or step, so objects moved earlier in the frame are found where they now are. Without a running
// Application queries find nothing.
//
// Triggers: QueryTriggerInteraction::UseGlobal follows QueriesHitTriggers() (default true).
// Ray casts default to UseGlobal (the touch ray must see trigger volumes). Overlaps default to
// UseGlobal as well (pick-ups and zones are triggers). Line casts default to Ignore: they answer
// "is the line of sight blocked", and trigger volumes do not block sight.
//
// Results point at colliders; see RaycastHit for how long those pointers stay valid.
class Physics {
public:
    static constexpr float INFINITE_DISTANCE = 1e30f;

    // First hit along the ray within maxDistance (direction need not be unit length; a zero
    // direction hits nothing). Distances beyond 100 000 units are cut there: Bullet's broadphase
    // loses its precision further out, and no level is that large.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Along a ray (a camera's screen-point ray, for instance).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same with the hit last.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                        QueryTriggerInteraction triggers, RaycastHit& hit) {
        return Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    // Every collider hit along the ray, one hit each (its nearest), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
        LayerMask mask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest `size` hits of RaycastAll, nearest first, into the caller's buffer → count
    // (no allocation in steady play).
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int size,
                               float maxDistance = INFINITE_DISTANCE,
                               LayerMask mask = LayerMask::Everything(),
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // True when a collider lies on the segment from `start` to `end`.
    static bool Linecast(Vector3 start, Vector3 end, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                         LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Colliders touching or inside the sphere / the capsule around the segment p0–p1, written to
    // the caller's buffer → the number written (at most `size`), each collider once. NearestFirst
    // (the default): by the distance from the query's centre (the capsule's segment) to the
    // collider's centre, equal distances by creation order; when more colliders match than fit,
    // the nearest are kept. Any: in the order found, unsorted; when more match than fit, which
    // ones are kept is not defined. Neither allocates in steady play.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int size,
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                     OverlapOrder order = OverlapOrder::NearestFirst);
    static int OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, Collider** results,
                                      int size, LayerMask mask = LayerMask::Everything(),
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                      OverlapOrder order = OverlapOrder::NearestFirst);

    // Collision matrix between layers (all pairs collide at first). Ignored pairs neither touch
    // nor raise trigger events; existing contacts between them end at the next step. The matrix is
    // process-wide.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Every pair collides again (tests and scene set-up).
    static void ResetLayerCollisionMatrix();
    // Whether objects of the two layers interact (the matrix, as a query).
    static bool LayersCollide(int layer1, int layer2) { return !GetIgnoreLayerCollision(layer1, layer2); }

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // World gravity of the running Application's physics (default (0, -9.81, 0)).
    static Vector3 GetGravity();
    static void SetGravity(Vector3 gravity);
    // Applies pending transform writes to the world now (queries and steps do this themselves).
    static void SyncTransforms();
};

}  // namespace Engine
