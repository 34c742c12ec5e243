#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reactive/Observable.h"
#include "tests/engine/support/EngineFixture.h"

using namespace Engine;

namespace {

// An authored level (box-set mesh geometry, a trigger zone, a hero with a kinematic body and an
// agent) instantiated away from the origin, as levels are at their spawn position.
class AuthoredLevel : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* level = AssetDatabase::LoadTemplate("templates/NavLevel.template.json");
        ASSERT_NE(level, nullptr);
        instance = Object::Instantiate(*level, SPAWN, Quaternion(1, 0, 0, 0));
        ASSERT_NE(instance, nullptr);
        hero = instance->Find("Hero");
        ASSERT_NE(hero, nullptr);
    }
    static constexpr Vector3 SPAWN{100, 0, 0};
    GameObject* instance = nullptr;
    GameObject* hero = nullptr;
};

TEST_F(AuthoredLevel, FieldsAreReadAndTheLevelIsUsableWhereItWasPlaced) {
    auto* rb = hero->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_FLOAT_EQ(rb->GetMass(), 2.0f);
    EXPECT_EQ(rb->GetInterpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(rb->GetFreezeRotation());
    auto* surface = instance->GetComponent<NavMeshSurface>();
    EXPECT_FLOAT_EQ(surface->GetSettings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(surface->GetSettings().agentHeight, 2.0f);  // absent: the default
    EXPECT_EQ(surface->GetLayers(), LayerMask::Of(0));          // authored by name

    // The box set is solid for rays, at the level's place.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(SPAWN + Vector3(3, 5, 3), {0, -1, 0}, hit));
    EXPECT_NE(dynamic_cast<MeshCollider*>(hit.collider), nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_TRUE(Physics::Linecast(SPAWN + Vector3(0, 1, -3), SPAWN + Vector3(0, 1, 3)));  // the wall

    NavMeshHit onMesh;
    EXPECT_TRUE(NavMesh::SamplePosition(SPAWN + Vector3(0, 0, -5), onMesh, 0.5f));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -5}, onMesh, 0.5f));  // nothing at the origin
}

TEST_F(AuthoredLevel, TheHeroWalksAroundTheWallIntoTheZoneCarryingItsKinematicBody) {
    Collider* zone = instance->Find("Zone")->GetComponent<Collider>();
    int entered = 0;
    auto subscription = zone->OnTriggerEnterAsObservable().Subscribe([&](Collider* other) {
        if (&other->GetGameObject() == hero) ++entered;
    });
    auto* agent = hero->GetComponent<NavMeshAgent>();
    RunFrames(1);
    ASSERT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(SPAWN + Vector3(0, 0, 5)));
    RunFrames(300);
    EXPECT_FALSE(agent->HasPath());
    Vector3 at = hero->GetTransform().GetPosition();
    EXPECT_NEAR(glm::length(at - (SPAWN + Vector3(0, 0, 5))), 0.0f, 0.3f);  // stopping distance 0.2
    EXPECT_EQ(entered, 1);
    // The body went along: a ray finds its capsule where the hero now stands.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(hero->GetTransform().GetPosition() + Vector3(0, 1, -3), {0, 0, 1}, hit, 10,
                                 LayerMask::Everything(), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(&hit.collider->GetGameObject(), hero);
}

}  // namespace
