/*
 * Keeps a Bullet dynamics world in step with the engine's colliders, rigid bodies and transforms,
 * and answers ray and overlap queries on it. Place gives a collider either a share in its body's
 * shape or a Bullet object of its own, and RebuildBody puts a body together from those shares.
 * Step and the queries first run Sync, which carries changed transforms and layers into Bullet.
 * After simulating, Step writes the poses of dynamic bodies back and CollectTriggerEvents queues
 * enter, stay and exit events, which wait until Deliver passes them to handlers. A static slot
 * holds the world, tied to the run id of its Application; Get creates it and hooks it into the
 * frame phases.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

namespace {

// What a Bullet object stands for (its user index; the user pointer is the engine object).
enum ObjectKind { KIND_COLLIDER = 1, KIND_BODY = 2 };

// Rays longer than this lose all precision in the broadphase; "unlimited" rays are cut here.
constexpr float MAX_RAY_LENGTH = 100000.0f;

// The user index says what the untyped user pointer really is, so it must be tested before the
// cast. An object of another kind gives null, which callers use to tell colliders from bodies.
Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_COLLIDER ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_BODY ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

// Mirroring does not change a shape's size: a scale of (-2, 1, 1) gives (2, 1, 1), so flipping a
// sign causes no rebuild in Sync.
Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.GetLossyScale());
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A Bullet transform holds rotation and position alone. Scale goes into the shapes instead, which
// is why a change of scale means new shapes.
btTransform PoseOf(const Transform& t) {
    return BulletMath::ToBt(t.GetPosition(), t.GetRotation());
}

// World pose of a collider that is its own Bullet object: the object's pose moved to the
// (scaled) centre.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.GetTransform();
    return BulletMath::ToBt(t.TransformPoint(c.GetCenter()), t.GetRotation());
}

struct ShapeInfo {
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;    // a dynamic rigid body itself
    bool shapeless = false;  // a body without shapes of its own: never touches anything
    // For a collider its attached body, for a body itself, so a trigger on a child object and its
    // own body compare as equal.
    const Rigidbody* body = nullptr;
};

ShapeInfo InfoOf(const btCollisionObject* o) {
    ShapeInfo info;
    if (Collider* c = AsCollider(o)) {
        info.layer = c->GetGameObject().GetLayer();
        info.trigger = c->IsTrigger();
        // `dynamic` stays false here even when the attached body is dynamic, since the object
        // itself is a static one that is carried along.
        info.body = c->GetAttachedRigidbody();
    } else if (Rigidbody* b = AsBody(o)) {
        info.layer = b->GetGameObject().GetLayer();
        info.dynamic = !b->IsKinematic();
        info.body = b;
        // RebuildBody marks a body without shapes so (it stands on the placeholder).
        info.shapeless = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    } else {
        info.shapeless = true;
    }
    return info;
}

// Pair filter: the layer matrix, no pairs inside one body, and no pairs that can neither move
// anything nor raise a trigger event (two static or kinematic solids).
struct PairFilter : btOverlapFilterCallback {
    // Bullet asks this when two boxes begin to overlap and then keeps the pair. A later change of
    // layer or matrix therefore has no effect until the object is taken out and put back, which
    // Refilter and RebuildBody do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        ShapeInfo ia = InfoOf(a), ib = InfoOf(b);
        if (ia.shapeless || ib.shapeless) return false;
        // Two colliders without a body both hold null here; the first test keeps them from
        // counting as parts of one body.
        if (ia.body && ia.body == ib.body) return false;
        if (Physics::GetIgnoreLayerCollision(ia.layer, ib.layer)) return false;
        // A still trigger against a still solid passes, and so does a dynamic body against a wall;
        // a kinematic body against a wall does not.
        return ia.trigger || ib.trigger || ia.dynamic || ib.dynamic;
    }
};

// Bullet sizes some of the solver's working arrays exactly to each new peak of contacts, so a
// scene whose contacts still creep upward would allocate in step after step. Before each step the
// arrays are grown ahead of need, to twice what the current contacts ask for.
class PresizedSolver : public btSequentialImpulseConstraintSolver {
public:
    // Must run before stepSimulation, while the pools are idle. The extra body leaves room for the
    // solver's own fixed body, and the doubled counts leave room for two friction rows per
    // contact.
    void Presize(int bodies, int contacts) {
        Ensure(m_tmpSolverBodyPool, bodies + 1);
        Ensure(m_tmpSolverContactConstraintPool, contacts);
        Ensure(m_tmpSolverContactFrictionConstraintPool, contacts * 2);
        Ensure(m_orderTmpConstraintPool, contacts * 2);
        Ensure(m_orderFrictionConstraintPool, contacts * 2);
    }

private:
    template <class Array>
    static void Ensure(Array& array, int count) {
        // Growing to twice the need means a slowly rising count seldom allocates: with capacity 30
        // and a need of 40 the array goes to 80, and the next growth comes at 81.
        if (array.capacity() < count) array.reserve(count * 2);
    }
};

// UseGlobal is resolved at the moment of the query, so a change of the global setting applies from
// the next query on.
bool QueryHitsTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return Physics::QueriesHitTriggers();
    return q == QueryTriggerInteraction::Collide;
}

// The smaller id goes into the high half, so both orders of a pair give one key: ids 7 and 3, or 3
// and 7, give 0x0000000300000007.
uint64_t PairKey(const Collider& a, const Collider& b) {
    uint32_t x = uint32_t(a.GetInstanceID()), y = uint32_t(b.GetInstanceID());
    if (x > y) std::swap(x, y);
    return (uint64_t(x) << 32) | y;
}

}  // namespace

// The order of the first members matters. They are built from top to bottom and destroyed in
// reverse, so the world is created after the configuration, dispatcher, broadphase and solver it
// points at, and is gone before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    PresizedSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Stands in for the shape of a body without colliders of its own (filtered out of all pairs).
    btSphereShape placeholder{0.01f};

    // Not owned. Each collider stores its position here in _worldIndex, which lets RemoveCollider
    // take it out without a search; the order of the list is not kept. The list of bodies works
    // the same way.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;

    enum class EventKind { Enter, Stay, Exit };
    // The references are tested before use, because either collider may be destroyed between two
    // steps or by a handler.
    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
    };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
    };
    std::vector<Pair> touching;  // trigger pairs touching after the last step, by key
    std::vector<Event> events;   // of the last step, until delivered

    // Find compares this with the current run and drops the world when they differ.
    int runId = 0;  // of the Application the world belongs to
    // Value of fixedTime at the last step; InterpolationFactor measures from here.
    double lastStepTime = 0.0;
    // Set by LayerMatrixChanged and cleared by the next Sync, which then filters the pairs of all
    // objects anew.
    bool matrixDirty = false;
    uint64_t syncedStamp = ~0ull;     // Transform::ChangeStamp() at the last full sync
    std::vector<Transform*> scratch;  // reused by Sync and Step

    // Reused by the queries, so they allocate nothing in steady play.
    btSphereShape querySphere{1.0f};
    // Never added to the world; it only lends a shape and a pose to contactTest.
    btCollisionObject queryObject;
    // Holds the result of the latest Overlap and is overwritten by the next one, so it must be
    // read out before another overlap query runs.
    std::vector<Collider*> found;
    // Keeps the distance beside the collider, so sorting does not compute it again for each
    // comparison.
    struct Ranked {
        float distance;
        Collider* collider;
    };
    std::vector<Ranked> ranked;
    std::vector<RaycastHit> rayHits;

    // Colliders overlapping `shape` at `pose` into `found` → their count.
    int Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                QueryTriggerInteraction triggers);
    bool rayStackReady = false;

    // The broadphase sizes its ray-walk stack on the first ray that meets a tree: do that once,
    // as soon as there is a tree, rather than inside somebody's first query.
    void PrepareRayStack() {
        if (rayStackReady || world.getNumCollisionObjects() == 0) return;
        rayStackReady = true;
        // The ray needs some length because the ray test normalises its direction. What it hits is
        // of no interest and is dropped.
        btVector3 from(0, 0, 0), to(0, 1e-3f, 0);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
    }

    // The collider a Bullet object and compound child index stand for.
    static Collider* ResolveCollider(const btCollisionObject* o, int childIndex) {
        // A lone collider object stands for itself. For a body the answer lies in its shape: a
        // plain shape carries its collider as user pointer, while a compound needs the child
        // index.
        if (Collider* c = AsCollider(o)) return c;
        if (Rigidbody* b = AsBody(o)) {
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape && shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
                return static_cast<Collider*>(shape->getUserPointer());  // none on the placeholder
            // RebuildBody adds the children in the order of _shapes, so child 2 is _shapes[2]. The
            // two must stay in the same order or hits would name the wrong collider.
            const auto& shapes = b->_shapes;
            if (shapes.empty()) return nullptr;
            if (childIndex >= 0 && size_t(childIndex) < shapes.size()) return shapes[size_t(childIndex)];
            // Without a usable child index, such as -1, the first collider stands in for the body.
            return shapes.front();
        }
        return nullptr;
    }

    // From the Bullet object alone (the broadphase hands it over anyway): its layer is kept in
    // user index 2, and a trigger collider or a body without shapes has no contact response.
    static bool Accepts(const btCollisionObject* o, LayerMask mask, bool hitTriggers) {
        // Objects that are neither collider nor body are refused before their layer is read, as
        // only Place and RebuildBody fill user index 2.
        int kind = o->getUserIndex();
        if (kind != KIND_COLLIDER && kind != KIND_BODY) return false;
        bool noResponse = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        if (!mask.Contains(o->getUserIndex2())) return false;
        // The missing contact response means two different things. On a collider it marks a
        // trigger, which passes if triggers are wanted; on a body it marks the placeholder, which
        // never passes.
        return kind == KIND_COLLIDER ? hitTriggers || !noResponse : !noResponse;
    }

    Impl() {
        // Queries clear these buffers but keep their memory, so an overlap allocates for `found`
        // only once it meets more than 256 colliders.
        found.reserve(256);
        ranked.reserve(256);
        rayHits.reserve(64);
        // Has to be in place before the first object is added, since pairs formed earlier would
        // not have been filtered.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(true);
    }

    // --- placement ---------------------------------------------------------------------------

    // The collider's shape for its current scale; the shape names its collider, so a hit on a
    // body's plain shape leads to the collider without visiting the body.
    static btCollisionShape* MakeShape(Collider& c) {
        // Reads _shapeScale, so callers must set it first. The shape then belongs to the collider
        // and is deleted in Unplace, or in Sync when the body's scale changes.
        btCollisionShape* shape = c.CreateShape(c._shapeScale);
        if (shape) shape->setUserPointer(&c);
        return shape;
    }

    // Searches the collider's own object first and then its parents, so the nearest body wins. A
    // body that is not in the world is passed over and the search goes on upwards; null means the
    // collider belongs to no body.
    static Rigidbody* FindBody(const Collider& c) {
        for (GameObject* g = &c.GetGameObject(); g; g = g->GetParent())
            if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->IsInWorld()) return rb;
        return nullptr;
    }

    // Expects a collider with neither shape nor object, as Unplace leaves it; otherwise the old
    // ones would be leaked.
    void Place(Collider& c) {
        Rigidbody* body = FindBody(c);
        c._attached = body;
        // Layer and scale are remembered as placed, so that Sync can tell by comparison when they
        // have changed.
        c._layer = c.GetGameObject().GetLayer();
        c._shapeScale = AbsScale(c.GetTransform());
        c._shape = MakeShape(c);
        // A collider joins its body's shape only if it sits on the body's own game object, is
        // solid and is not concave. A sphere on a child object, for example, gets _attached set to
        // the body but keeps an object of its own.
        bool inCompound =
            body && &body->GetGameObject() == &c.GetGameObject() && !c._isTrigger && !c.IsConcave();
        if (inCompound) {
            c._body = body;
            body->_shapes.push_back(&c);
            RebuildBody(*body);
            return;
        }
        c._body = nullptr;
        auto* o = new btCollisionObject();
        o->setCollisionShape(c._shape);
        // The object counts as static for Bullet even when its body moves. Sync and Step move it
        // by setting its transform.
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setActivationState(DISABLE_DEACTIVATION);
        o->setUserIndex(KIND_COLLIDER);
        o->setUserIndex2(c._layer);
        o->setUserPointer(&c);
        o->setWorldTransform(ColliderPose(c));
        c._object = o;
        // Adding computes the bounding box and lets PairFilter judge overlaps, so shape, flags,
        // user data and pose have to be set before this.
        world.addCollisionObject(o);
    }

    // Takes the collider's shape out of the world; `rebuild` false when the caller rebuilds the body.
    void Unplace(Collider& c, bool rebuild = true) {
        // With `rebuild` false the body goes on pointing at the shape deleted below. The caller
        // must then rebuild or remove that body before the world is stepped or queried.
        if (c._body) {
            Rigidbody* body = c._body;
            auto& shapes = body->_shapes;
            shapes.erase(std::remove(shapes.begin(), shapes.end(), &c), shapes.end());
            c._body = nullptr;
            if (rebuild) RebuildBody(*body);
        } else if (c._object) {
            // The world still refers to the object through its proxy and pairs, so it has to be
            // removed before it is deleted.
            world.removeCollisionObject(c._object);
            delete c._object;
            c._object = nullptr;
        }
        // Comes last, because until the rebuild or removal above the body or object still uses
        // this shape.
        delete c._shape;
        c._shape = nullptr;
    }

    // Pairs with a destroyed collider go as well. The rest keep their order, so `touching` stays
    // sorted by key, which the merge in CollectTriggerEvents depends on.
    void ForgetPairs(const Collider& c) {
        std::erase_if(touching, [&](const Pair& p) {
            Collider* a = p.a.Get();
            Collider* b = p.b.Get();
            return !a || !b || a == &c || b == &c;
        });
    }

    // The inertia a compound gives its shapes: that of their bounding box. A plain shape gets the
    // same, so a body moves alike whichever form its shape takes.
    static btVector3 BoxInertia(const btCollisionShape& shape, float mass) {
        btTransform identity;
        identity.setIdentity();
        btVector3 lo, hi;
        shape.getAabb(identity, lo, hi);
        // The result is the inertia of a solid box: a size of (1, 2, 3) and a mass of 12 give (13,
        // 10, 5), the first value being (4 + 9) * 12 / 12.
        btVector3 size = hi - lo;
        float x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
        return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / 12.0f);
    }

    // Rebuilds a body's compound from its colliders and (re)inserts it with its properties.
    void RebuildBody(Rigidbody& b) {
        // Changes are made while the body is out of the world, because Bullet sorts a body by its
        // flags and hands it gravity when it is added. The pairs are filtered anew as a side
        // effect, which Sync relies on for layer changes.
        btRigidBody* rb = b._body;
        if (rb->isInWorld()) {
            // Velocities are saved here and set again at the end, so a rebuild in mid-flight does
            // not stop the body. For a kinematic body the stored values are left as they were.
            if (!b._isKinematic) {
                b._storedVelocity = FromBt(rb->getLinearVelocity());
                b._storedAngularVelocity = FromBt(rb->getAngularVelocity());
            }
            world.removeRigidBody(rb);
        }
        // The compound does not own its children, so the colliders' shapes survive this.
        delete b._compound;
        b._compound = nullptr;
        b._shapeScale = AbsScale(b.GetTransform());
        // One collider at the body's origin is the body's shape itself: a compound of one child
        // would cost every query and step a level of indirection (and allocations).
        btCollisionShape* plain = nullptr;
        // A body's shape has no offset of its own, so a single sphere centred at (0, 0.5, 0) still
        // needs a compound to hold the offset.
        if (b._shapes.size() == 1 && b._shapes.front()->GetCenter() * b._shapeScale == Vector3(0.0f))
            plain = b._shapes.front()->_shape;
        if (plain) {
            rb->setCollisionShape(plain);
        } else if (!b._shapes.empty()) {
            b._compound = new btCompoundShape(false, int(b._shapes.size()));
            for (Collider* c : b._shapes) {
                // The compound is not scaled, so the offset must be: a centre of (0, 1, 0) on a
                // body scaled by 2 goes to (0, 2, 0). No rotation is needed, as these colliders
                // share the body's game object.
                btTransform local(btQuaternion::getIdentity(), ToBt(c->GetCenter() * b._shapeScale));
                b._compound->addChildShape(local, c->_shape);
            }
            rb->setCollisionShape(b._compound);
        } else {
            rb->setCollisionShape(&placeholder);
        }

        // The three bits are cleared before being set again, since the body may just have changed
        // from kinematic to dynamic or gained its first shape. Other flags are kept.
        int flags = rb->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b._isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b._shapes.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb->setCollisionFlags(flags);

        btVector3 inertia(0, 0, 0);
        float mass = b._isKinematic ? 0.0f : b._mass;
        // Mass 0 is Bullet's mark for an immovable body, so a kinematic body keeps zero inertia. A
        // body without shapes still gets some and can turn: a mass of 10 gives (1, 1, 1).
        if (mass > 0) {
            if (b._compound)
                b._compound->calculateLocalInertia(mass, inertia);
            else if (plain)
                inertia = BoxInertia(*plain, mass);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        rb->setMassProps(mass, inertia);
        rb->updateInertiaTensor();
        rb->setDamping(0, 0);  // drag is applied by the world, see Rigidbody.h
        // The body never falls asleep, so a velocity or pose set from outside acts without waking
        // it first.
        rb->setActivationState(DISABLE_DEACTIVATION);
        rb->setSleepingThresholds(0, 0);
        // A factor of 0 cancels motion along an axis and 1 leaves it free: freezing only position
        // Y gives a linear factor of (1, 0, 1).
        auto free = [&](RigidbodyConstraints f) { return HasFlag(b._constraints, f) ? 0.0f : 1.0f; };
        rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                      free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
        rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                       free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
        int bodyFlags = rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b._useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        rb->setFlags(bodyFlags);

        btTransform pose = PoseOf(b.GetTransform());
        rb->setWorldTransform(pose);
        // With both poses equal, a kinematic body derives no velocity from the jump to its new
        // pose.
        rb->setInterpolationWorldTransform(pose);
        b._layer = b.GetGameObject().GetLayer();
        rb->setUserIndex2(b._layer);
        world.addRigidBody(rb);
        // Adding a body with the flag set leaves its gravity untouched, so a value from before
        // gravity was switched off would remain without this line.
        if (!b._useGravity) rb->setGravity(btVector3(0, 0, 0));
        rb->clearForces();
        if (!b._isKinematic) {
            // The factor removes speed along frozen axes: a stored (3, 2, 0) with position Y
            // frozen comes back as (3, 0, 0).
            rb->setLinearVelocity(ToBt(b._storedVelocity) * rb->getLinearFactor());
            rb->setAngularVelocity(ToBt(b._storedAngularVelocity) * rb->getAngularFactor());
        } else {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    // Re-places every collider in the world whose nearest body may have changed under `root`.
    void ReplaceUnder(GameObject& root) {
        std::vector<Collider*> under;
        root.GetComponentsInChildren(under);
        std::vector<Rigidbody*> touched;
        for (Collider* c : under) {
            if (!c->_inWorld) continue;
            // The old body has to be remembered before Unplace clears it. The collider may go to
            // another body, and the one it left would otherwise keep pointing at a deleted shape.
            if (c->_body) touched.push_back(c->_body);
            Unplace(*c, false);
        }
        for (Collider* c : under)
            if (c->_inWorld) Place(*c);
        // Sorting brings equal pointers together, so a body that lost three shapes is rebuilt once
        // here.
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (Rigidbody* b : touched)
            if (b->_inWorld) RebuildBody(*b);
    }

    // Takes an object out of the broadphase and back so its pairs are filtered anew.
    void Refilter(btCollisionObject* o) {
        // Meant for the plain objects of colliders. Bodies go through RebuildBody, which adds them
        // as rigid bodies.
        world.removeCollisionObject(o);
        world.addCollisionObject(o);
    }

    // --- transforms ----------------------------------------------------------------------------

    void Sync() {
        // Nothing moved and no layer changed since the last sync: skip the walk over everything.
        if (!matrixDirty && syncedStamp == Transform::ChangeStamp()) return;
        if (matrixDirty) {
            matrixDirty = false;
            // Rebuilding takes the body out and puts it back, which is what filters its pairs
            // again.
            for (Rigidbody* b : bodies)
                RebuildBody(*b);
            for (Collider* c : colliders)
                if (c->_object) Refilter(c->_object);
        }
        // The changed flags are cleared only after both loops. A body and a trigger on the same
        // game object share one transform, so clearing the flag in the first loop would hide the
        // move from the second.
        std::vector<Transform*>& consumed = scratch;
        consumed.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody& b = *bodies[i];
            Transform& t = b.GetTransform();
            // A layer change re-filters the pairs; the next step's events show the outcome.
            if (b.GetGameObject().GetLayer() != b._layer) RebuildBody(b);
            if (!t.HasChanged()) continue;
            // Noted even if the pose turns out not to be finite, so a bad pose is not looked at
            // again until the transform is written once more.
            consumed.push_back(&t);
            // A non-finite pose would break the broadphase; the body keeps its last good one.
            if (!Finite(t.GetPosition())) continue;
            if (AbsScale(t) != b._shapeScale) {
                // Scale is built into the shapes, so each one is made anew. The body points at
                // deleted shapes until RebuildBody runs below, and nothing may use it in between.
                for (Collider* c : std::vector<Collider*>(b._shapes)) {
                    delete c->_shape;
                    c->_shapeScale = AbsScale(t);
                    c->_shape = MakeShape(*c);
                }
                RebuildBody(b);
                continue;
            }
            btTransform pose = PoseOf(t);
            btRigidBody* rb = b._body;
            rb->setWorldTransform(pose);
            // Kinematic bodies keep the last step's pose there: the step derives their velocity.
            if (!b._isKinematic) {
                rb->setInterpolationWorldTransform(pose);
                // A move made through the transform is a jump: with previous and current pose
                // equal there is no distance left to interpolate across. The body's velocity is
                // not changed.
                b._previousPosition = b._currentPosition = t.GetPosition();
                b._previousRotation = b._currentRotation = t.GetRotation();
            }
            // Queries look objects up by their boxes, so without this the body would be sought at
            // its old place until the next step.
            world.updateSingleAabb(rb);
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            Collider& c = *colliders[i];
            // A collider without an object is part of its body's shape and shares the body's game
            // object, so the loop above has already dealt with its pose, scale and layer.
            if (!c._object) continue;
            Transform& t = c.GetTransform();
            if (c.GetGameObject().GetLayer() != c._layer) {
                c._layer = c.GetGameObject().GetLayer();
                c._object->setUserIndex2(c._layer);
                Refilter(c._object);
            }
            if (!t.HasChanged()) continue;
            consumed.push_back(&t);
            if (!Finite(t.GetPosition())) continue;
            if (AbsScale(t) != c._shapeScale) {
                // Placing it again makes the shape at the new scale and also takes over the new
                // pose, so the rest of the loop can be skipped.
                Unplace(c);
                Place(c);
                continue;
            }
            c._object->setWorldTransform(ColliderPose(c));
            world.updateSingleAabb(c._object);
        }
        for (Transform* t : consumed)
            t->SetHasChanged(false);
        // Taken after the walk, so the next Sync returns at once unless something changes from
        // here on.
        syncedStamp = Transform::ChangeStamp();
    }

    // --- stepping ----------------------------------------------------------------------------

    void Step(float dt) {
        // A step of no length does nothing: no events are collected and lastStepTime stays as it
        // is.
        if (dt <= 0) return;
        Sync();
        for (Rigidbody* b : bodies) {
            if (b->_isKinematic) continue;
            btRigidBody* rb = b->_body;
            // Dividing by 1 + drag * dt slows the body but can never reverse it, however large the
            // drag: drag 2 and a step of 0.02 keep 1 / 1.04, about 96 percent of the speed.
            if (b->_drag > 0)
                rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + b->_drag * dt)));
            if (b->_angularDrag > 0)
                rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + b->_angularDrag * dt)));
        }
        // Contacts of the last step plus one per object for the pairs that may start touching now,
        // and never less than four per body.
        int contacts = world.getNumCollisionObjects();
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i)
            contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        // With 10 objects, 5 of them bodies, and 12 contacts, the count is max(10 + 12, 4 * 5) =
        // 22.
        solver.Presize(world.getNumCollisionObjects(), std::max(contacts, 4 * int(bodies.size())));
        // Zero substeps makes Bullet advance once by exactly dt, without its own time accumulator,
        // so the poses read below belong to this very step.
        world.stepSimulation(dt, 0);
        lastStepTime = Time::Mutable().fixedTime;

        // Simulated poses back to the transforms, then the colliders that follow moving bodies.
        std::vector<Transform*>& consumed = scratch;
        consumed.clear();
        for (Rigidbody* b : bodies) {
            if (b->_isKinematic) continue;
            const btTransform& pose = b->_body->getWorldTransform();
            Vector3 p = FromBt(pose.getOrigin());
            Quaternion q = glm::normalize(BulletMath::FromBt(pose.getRotation()));
            Transform& t = b->GetTransform();
            t.SetPositionAndRotation(p, q);
            // Must come before the current pose is overwritten; the two then hold the poses of the
            // last two steps.
            b->_previousPosition = b->_currentPosition;
            b->_previousRotation = b->_currentRotation;
            b->_currentPosition = p;
            b->_currentRotation = q;
            consumed.push_back(&t);
        }
        for (Collider* c : colliders) {
            // Colliders of kinematic bodies are skipped, because those bodies are moved through
            // their transforms and Sync takes care of that.
            if (!c->_object || !c->_attached || c->_attached->_isKinematic) continue;
            c->_object->setWorldTransform(ColliderPose(*c));
            world.updateSingleAabb(c->_object);
            consumed.push_back(&c->GetTransform());
        }
        // These writes came from the simulation. If the flags stayed set, the next Sync would take
        // them for moves from outside and set the previous pose equal to the current one, leaving
        // nothing to interpolate.
        for (Transform* t : consumed)
            t->SetHasChanged(false);

        CollectTriggerEvents();
    }

    // Gathers the pairs touching now and compares them with those of the last step. Events are
    // appended, so when several steps run before a delivery, the events of each are kept in order.
    void CollectTriggerEvents() {
        std::vector<Pair> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            Collider* ta = AsCollider(oa);
            Collider* tb = AsCollider(ob);
            if (!(ta && ta->_isTrigger) && !(tb && tb->_isTrigger)) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // A manifold also keeps points that are merely close. A positive distance is a
                // gap, so such a point does not count as touching.
                if (pt.getDistance() > 0) continue;
                Collider* a = ResolveCollider(oa, pt.m_index0);
                Collider* b = ResolveCollider(ob, pt.m_index1);
                if (!a || !b || a == b) continue;
                // One entry per contact point; a pair with four points is cut down to one entry
                // after the sort.
                now.push_back({PairKey(*a, *b), Ref<Collider>(a), Ref<Collider>(b)});
            }
        }
        auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
        std::sort(now.begin(), now.end(), byKey);
        now.erase(
            std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
            now.end());
        // touching is kept sorted by key too: walk both at once.
        size_t i = 0, j = 0;
        // A key found only in `now` enters, one found only in `touching` exits, and one found in
        // both stays. With 3 and 5 touching before and 5 and 8 now, this gives exit 3, stay 5,
        // enter 8.
        while (i < now.size() || j < touching.size()) {
            if (j == touching.size() || (i < now.size() && now[i].key < touching[j].key)) {
                events.push_back({EventKind::Enter, now[i].a, now[i].b});
                ++i;
            } else if (i == now.size() || touching[j].key < now[i].key) {
                // No exit is reported once either collider has been destroyed.
                if (touching[j].a && touching[j].b)
                    events.push_back({EventKind::Exit, touching[j].a, touching[j].b});
                ++j;
            } else {
                events.push_back({EventKind::Stay, now[i].a, now[i].b});
                ++i;
                ++j;
            }
        }
        touching = std::move(now);
    }

    static void DeliverTo(Collider& self, Collider& other, EventKind kind) {
        // Handlers are gathered before the first one is called, because a handler may add or
        // remove components and so upset the list being walked.
        std::vector<Ref<Behaviour>> handlers;
        auto collect = [&](GameObject& go) {
            for (auto& comp : go.Components())
                if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->IsActiveAndEnabled())
                    if (dynamic_cast<ITriggerHandler*>(b)) handlers.emplace_back(b);
        };
        collect(self.GetGameObject());
        // The body's object is visited only if it is a different one; otherwise its handlers would
        // be called twice for one event.
        if (Rigidbody* body = self._attached; body && &body->GetGameObject() != &self.GetGameObject())
            collect(body->GetGameObject());
        Ref<Collider> selfRef(&self), otherRef(&other);
        for (auto& ref : handlers) {
            Behaviour* b = ref.Get();
            // An earlier handler may have destroyed or disabled this one since it was gathered.
            if (!b || !b->IsActiveAndEnabled()) continue;
            // `self` and `other` are plain references, so nothing may touch them once a handler
            // has destroyed either collider.
            if (!selfRef || !otherRef) return;
            auto* h = dynamic_cast<ITriggerHandler*>(b);
            // An exception derived from std::exception is logged and the remaining handlers still
            // get the event.
            try {
                switch (kind) {
                    case EventKind::Enter:
                        h->OnTriggerEnter(other);
                        break;
                    case EventKind::Stay:
                        h->OnTriggerStay(other);
                        break;
                    case EventKind::Exit:
                        h->OnTriggerExit(other);
                        break;
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("Unhandled error in ") + b->GetType().FullName() +
                               " trigger handler: " + e.what(),
                           b);
            }
        }
        if (!selfRef || !otherRef) return;
        self.Notify(kind == EventKind::Enter  ? Collider::Enter
                    : kind == EventKind::Stay ? Collider::Stay
                                              : Collider::Exit,
                    other);
    }

    void Deliver() {
        // The list is moved out first, so events added while handlers run wait for the next
        // delivery instead of changing the list being walked.
        auto pending = std::move(events);
        events.clear();
        for (auto& e : pending) {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            // A collider taken out of the world by an earlier handler gets no more events.
            if (!a || !b || !a->_inWorld || !b->_inWorld) continue;
            DeliverTo(*a, *b, e.kind);
            // The handlers of the first side may have destroyed either collider, so both are
            // looked up again before the second side is told.
            a = e.a.Get();
            b = e.b.Get();
            if (!a || !b || !a->_inWorld || !b->_inWorld) continue;
            DeliverTo(*b, *a, e.kind);
        }
    }
};

// --- lifetime --------------------------------------------------------------------------------

namespace {
struct WorldSlot {
    std::unique_ptr<PhysicsWorld> world;
};
// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
WorldSlot& Slot() {
    static WorldSlot slot;
    return slot;
}
}  // namespace

// Never creates a world, so null means that the current run has none.
PhysicsWorld* PhysicsWorld::Find() {
    WorldSlot& s = Slot();
    if (!s.world) return nullptr;
    // A world left from an earlier Application (one that ended without shutting down) is dropped.
    if (s.world->_impl->runId != Application::CurrentRunId()) {
        s.world.reset();
        return nullptr;
    }
    return s.world.get();
}

// Creates the world on first demand. Without a running Application, or after its shutdown, the
// result is null and callers must be ready for that.
PhysicsWorld* PhysicsWorld::Get() {
    if (PhysicsWorld* w = Find()) return w;
    Application* app = Application::Current();
    if (!app || app->IsShutDown()) return nullptr;
    WorldSlot& s = Slot();
    s.world.reset(new PhysicsWorld());
    PhysicsWorld* w = s.world.get();
    int runId = app->RunId();
    w->_impl->runId = runId;
    // The hooks hold the bare pointer, so the world has to live as long as they can be called.
    app->AddHook(FramePhase::PhysicsSimulate, [w] { w->Step(Time::FixedDeltaTime()); });
    app->AddHook(FramePhase::PhysicsEvents, [w] { w->DeliverTriggerEvents(); });
    // Captures the run id and not the pointer: if the slot already holds the world of a later run,
    // it is left alone.
    app->AddShutdownListener([runId] {
        WorldSlot& slot = Slot();
        if (slot.world && slot.world->_impl->runId == runId) slot.world.reset();
    });
    return w;
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

// Colliders and bodies outlive the world, so they are detached and marked as outside it. The
// btRigidBody of each body is kept, as AddBody uses it again in the next world.
PhysicsWorld::~PhysicsWorld() {
    Impl& impl = *_impl;
    for (Collider* c : std::vector<Collider*>(impl.colliders)) {
        impl.Unplace(*c, false);
        c->_inWorld = false;
        c->_attached = nullptr;
        c->_worldIndex = -1;
    }
    for (Rigidbody* b : impl.bodies) {
        if (b->_body->isInWorld()) impl.world.removeRigidBody(b->_body);
        // The placeholder dies with Impl and the compound is deleted below, so the surviving body
        // must point at neither.
        b->_body->setCollisionShape(nullptr);
        b->_shapes.clear();
        delete b->_compound;
        b->_compound = nullptr;
        b->_inWorld = false;
        b->_worldIndex = -1;
    }
}

// --- registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    // Adding a collider twice would enter it in the list twice, so the second call does nothing.
    if (collider._inWorld) return;
    collider._worldIndex = int(_impl->colliders.size());
    _impl->colliders.push_back(&collider);
    collider._inWorld = true;
    _impl->Place(collider);
    _impl->PrepareRayStack();
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (!collider._inWorld) return;
    _impl->Unplace(collider);
    _impl->ForgetPairs(collider);  // leaving the world ends its pairs without exit events
    auto& list = _impl->colliders;
    int index = collider._worldIndex;
    // The last collider fills the gap: removing index 1 of 4 moves the one at 3 to 1. Removing the
    // last one assigns it to itself and writes its index again, which is why -1 is set only
    // afterwards.
    list[size_t(index)] = list.back();
    list[size_t(index)]->_worldIndex = index;
    list.pop_back();
    collider._worldIndex = -1;
    collider._inWorld = false;
    collider._attached = nullptr;
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    if (!collider._inWorld) return;
    // Place rebuilds the body the collider joins, but not one it leaves. A collider that has just
    // become a trigger drops out of its body's shape, and that body must then be rebuilt here.
    Rigidbody* before = collider._body;
    _impl->Unplace(collider, false);
    _impl->Place(collider);
    if (before && before != collider._body) _impl->RebuildBody(*before);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._inWorld) return;
    // The Bullet body is created once and kept when the body leaves the world. It has no motion
    // state, so Step reads poses from it directly.
    if (!body._body) {
        btRigidBody::btRigidBodyConstructionInfo info(body._mass, nullptr, &_impl->placeholder);
        body._body = new btRigidBody(info);
        body._body->setUserIndex(KIND_BODY);
        body._body->setUserPointer(&body);
    }
    body._worldIndex = int(_impl->bodies.size());
    _impl->bodies.push_back(&body);
    // Has to be set before ReplaceUnder, because FindBody passes over bodies that are not in the
    // world.
    body._inWorld = true;
    Transform& t = body.GetTransform();
    body._previousPosition = body._currentPosition = t.GetPosition();
    body._previousRotation = body._currentRotation = t.GetRotation();
    _impl->RebuildBody(body);
    // Colliders of this object and below may now belong to this body.
    _impl->ReplaceUnder(body.GetGameObject());
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body._inWorld) return;
    Impl& impl = *_impl;
    std::vector<Collider*> attached;
    // Goes by _attached and not by _shapes, so that triggers, concave shapes and colliders on
    // child objects are found too.
    for (Collider* c : impl.colliders)
        if (c->_attached == &body) attached.push_back(c);
    for (Collider* c : attached)
        impl.Unplace(*c, false);
    body._shapes.clear();
    if (body._body->isInWorld()) {
        // Kept so that the body goes on with the same motion when it is added again.
        if (!body._isKinematic) {
            body._storedVelocity = FromBt(body._body->getLinearVelocity());
            body._storedAngularVelocity = FromBt(body._body->getAngularVelocity());
        }
        impl.world.removeRigidBody(body._body);
    }
    body._body->setCollisionShape(&impl.placeholder);
    delete body._compound;
    body._compound = nullptr;
    auto& list = impl.bodies;
    int index = body._worldIndex;
    list[size_t(index)] = list.back();
    list[size_t(index)]->_worldIndex = index;
    list.pop_back();
    body._worldIndex = -1;
    // Must be false before the colliders are placed again; FindBody then goes past this body to
    // the next one up, or finds none and leaves them static.
    body._inWorld = false;
    for (Collider* c : attached)
        impl.Place(*c);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
    // A body outside the world needs nothing, since AddBody rebuilds it from its current
    // properties.
    if (body._inWorld) _impl->RebuildBody(body);
}

size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size();
}
size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}

// --- stepping and events ---------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}
void PhysicsWorld::Step(float dt) {
    _impl->Step(dt);
}
void PhysicsWorld::DeliverTriggerEvents() {
    _impl->Deliver();
}

// Share of a step that has passed since the last one: with steps of 0.02, a last step at 1.00 and
// a time of 1.005 the result is 0.25. The clamp holds it at 1 when the next step is late, and a
// step length of zero gives 1 as well.
float PhysicsWorld::InterpolationFactor() const {
    float step = Time::FixedDeltaTime();
    if (step <= 0) return 1.0f;
    double f = (Time::TimeSinceStart() - _impl->lastStepTime) / step;
    return float(std::clamp(f, 0.0, 1.0));
}

Vector3 PhysicsWorld::GetGravity() const {
    return FromBt(_impl->world.getGravity());
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
    // Bullet passes the new value on to bodies in the world, except those flagged with
    // BT_DISABLE_WORLD_GRAVITY, so bodies without gravity keep their zero.
    _impl->world.setGravity(ToBt(gravity));
}
void PhysicsWorld::LayerMatrixChanged() {
    // The work waits for the next Sync, so changing twenty pairs in a row costs one round of
    // filtering.
    _impl->matrixDirty = true;
}

// --- queries ---------------------------------------------------------------------------------

namespace {

// Serves two kinds of ray cast. The value returned by addSingleResult tells Bullet how far the ray
// still matters: closest mode shortens it to the hit, the other mode leaves its full length so
// that farther colliders are reported too.
struct RayCollector : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool hitTriggers;
    bool closestOnly;
    btVector3 from, to;
    float length;
    RaycastHit closest;                      // closestOnly
    std::vector<RaycastHit>* all = nullptr;  // otherwise, one hit per collider (its nearest)

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Impl::Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                                           hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound this field holds the index of the child. Simple shapes supply no shape
        // info, and -1 then stands for "unknown".
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::Impl::ResolveCollider(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        RaycastHit hit;
        hit.collider = c;
        // The fraction runs from 0 to 1 over the whole ray: 0.25 on a ray of length 40 is a
        // distance of 10.
        hit.distance = float(r.m_hitFraction) * length;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(n);
        if (closestOnly) {
            m_closestHitFraction = r.m_hitFraction;
            // hasHit tests this pointer, so without it Raycast would report a miss.
            m_collisionObject = r.m_collisionObject;
            closest = hit;
            return r.m_hitFraction;
        }
        // One collider can be reported several times, once for each triangle of a mesh for
        // example, and not in order of distance, so the nearer hit replaces the stored one.
        for (auto& h : *all) {
            if (h.collider == c) {
                if (hit.distance < h.distance) h = hit;
                return m_closestHitFraction;
            }
        }
        all->push_back(hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

bool PrepareRay(Vector3 origin, Vector3& direction, float& maxDistance) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    direction /= len;
    // Both arguments are changed for the caller: direction (0, 0, 5) with a limit of 1e30 becomes
    // (0, 0, 1) with 100000. Distances in hits are right only because callers use these values
    // from here on.
    maxDistance = std::min(maxDistance, MAX_RAY_LENGTH);
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    // Comes before Sync, so an unusable ray costs no walk over the world.
    if (!PrepareRay(origin, direction, maxDistance)) return false;
    _impl->Sync();
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = QueryHitsTriggers(triggers);
    cb.closestOnly = true;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction * maxDistance);
    cb.length = maxDistance;
    _impl->world.rayTest(cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    // `hit` may be null when the caller only wants a yes or no; on a miss it is left untouched.
    if (hit) *hit = cb.closest;
    return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) {
    // Cleared before the ray is checked, so a refused ray leaves an empty list and not the hits of
    // an earlier call.
    hits.clear();
    if (!PrepareRay(origin, direction, maxDistance)) return;
    _impl->Sync();
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = QueryHitsTriggers(triggers);
    cb.closestOnly = false;
    cb.all = &hits;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction * maxDistance);
    cb.length = maxDistance;
    _impl->world.rayTest(cb.from, cb.to, cb);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // Equal distances are ordered by instance id, so the result does not depend on the order
        // in which Bullet found the colliders.
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
}

int PhysicsWorld::RaycastNonAlloc(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                  QueryTriggerInteraction triggers, RaycastHit* results, int size) {
    // A shared buffer that keeps its memory between calls. RaycastAll fills and sorts it in full,
    // so the part copied out holds the nearest hits.
    std::vector<RaycastHit>& hits = _impl->rayHits;
    RaycastAll(origin, direction, maxDistance, mask, triggers, hits);
    int count = std::min(size, int(hits.size()));
    std::copy_n(hits.begin(), count, results);
    hits.clear();
    return count;
}

namespace {

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    LayerMask mask;
    bool hitTriggers = true;
    std::vector<Collider*>* found = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::Impl::Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                                           hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the query object as either side, so the side decides which object and
        // which child index belong to the collider found.
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsWorld::Impl::ResolveCollider(other, firstIsQuery ? index1 : index0);
        // Each collider once: the world tests one object after another, and every point of one
        // collider comes from its object (or its child of a compound) in one run.
        if (c && (found->empty() || found->back() != c)) found->push_back(c);
        return 0;
    }
};

// Projects p onto the line and clamps to the ends. For p (5, 4, 0) and a segment from the origin
// to (2, 0, 0), t is 10 / 4, cut to 1, and the distance to (2, 0, 0) is 5. A segment of no length
// uses t = 0 and measures to its one point.
float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

int PhysicsWorld::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, Collider** results, int size,
                                 LayerMask mask, QueryTriggerInteraction triggers, OverlapOrder order) {
    // The negated comparison also refuses a radius that is NaN. Zero is accepted and raised to a
    // tiny radius below.
    if (!results || size <= 0 || !(radius >= 0.0f) || !std::isfinite(radius) || !Finite(point0) ||
        !Finite(point1))
        return 0;
    radius = std::max(radius, 1e-4f);
    Impl& impl = *_impl;
    Vector3 axis = point1 - point0;
    float length = point0 == point1 ? 0.0f : glm::length(axis);
    btTransform pose(btQuaternion::getIdentity(), ToBt((point0 + point1) * 0.5f));
    int found;
    // For points this close together the direction of the axis is unreliable, or undefined if they
    // are equal, so the query becomes a sphere. Sphere overlaps use the same path.
    if (length > 1e-5f) {
        btCapsuleShape capsule(radius, length);
        // Bullet's capsule stands along Y and its height is the distance between the centres of
        // its two caps, so `length` fits unchanged and only Y has to be turned onto the axis.
        pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length)));
        found = impl.Overlap(capsule, pose, mask, triggers);
    } else {
        impl.querySphere.setUnscaledRadius(radius);
        found = impl.Overlap(impl.querySphere, pose, mask, triggers);
    }
    std::vector<Collider*>& colliders = impl.found;
    if (order == OverlapOrder::Any) {
        int count = std::min(size, found);
        std::copy_n(colliders.begin(), count, results);
        return count;
    }
    auto& ranked = impl.ranked;
    ranked.clear();
    for (Collider* c : colliders)
        ranked.push_back({SegmentDistance(c->GetWorldCenter(), point0, point1), c});
    auto nearer = [](const Impl::Ranked& a, const Impl::Ranked& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    };
    int count = std::min(size, int(ranked.size()));
    // Orders just the part that is returned: with 50 colliders found and room for 8, the 8 nearest
    // come first in order and the rest stay unsorted.
    std::partial_sort(ranked.begin(), ranked.begin() + count, ranked.end(), nearer);
    for (int i = 0; i < count; ++i)
        results[i] = ranked[size_t(i)].collider;
    return count;
}

int PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                                QueryTriggerInteraction triggers) {
    // Has to precede the contact test, so that objects moved since the last step are tested where
    // they are now.
    Sync();
    queryObject.setCollisionShape(&shape);
    queryObject.setWorldTransform(pose);
    OverlapCollector cb;
    cb.query = &queryObject;
    cb.mask = mask;
    cb.hitTriggers = QueryHitsTriggers(triggers);
    found.clear();
    cb.found = &found;
    world.contactTest(&queryObject, cb);
    queryObject.setCollisionShape(&querySphere);  // the caller's shape may be gone after this
    return int(found.size());
}

}  // namespace Engine
