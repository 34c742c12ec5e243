/*
 * Builds a navigation mesh from box colliders and checks point queries, paths, agent movement,
 * crowd avoidance and the build cache against it. SetUp only lays out the level; the mesh comes
 * into being at the next frame or when a NavMesh query needs it. Agents do not bring it about, so
 * the agent tests run one frame before creating them, except the one that checks the waiting.
 * Expected numbers follow from the box sizes and an agent radius of 0.5, so a change to either
 * means working them out again.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/support/EngineFixture.h"

using namespace Engine;

namespace {

// A 20 × 20 floor (top at y = 0) with a wall across its middle (x in −6..6, z in −0.5..0.5, 2 m
// high), and a separate 6 × 6 island around x = 30 that no path reaches.
class NavigationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        level = GameObject::Create("Level");
        surface = level->AddComponent<NavMeshSurface>();
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {0, 1, 0}, {12, 2, 1});
        Box("Island", {30, -0.5f, 0}, {6, 1, 6});
    }
    // The box becomes a child of the level, so deactivating or moving the level takes its geometry
    // along, which the cache test relies on.
    void Box(const char* name, Vector3 center, Vector3 size) {
        GameObject* go = GameObject::Create(name, &level->GetTransform());
        go->GetTransform().SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
    // The position is set before the component is added, so the agent starts out where it is meant
    // to stand. The object is not a child of the level and stays active when the level is switched
    // off.
    NavMeshAgent* Agent(Vector3 at, const char* name = "Agent") {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Tests the wall's footprint grown by the margin on each side; height is ignored, so it only
    // suits agents walking on the floor.
    static bool InsideWall(Vector3 p, float margin) {
        return std::abs(p.x) < 6 + margin && std::abs(p.z) < 0.5f + margin;
    }

    GameObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};

// No frame runs here, so the first SamplePosition has to get the mesh built, and GetData is
// checked only after it. The point lies 2 above the floor: a range of 3 reaches it, a range of 1
// does not.
TEST_F(NavigationTest, TheMeshIsBuiltFromTheLevelsCollidersAndAnswersNearestPointQueries) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 2, -5}, hit, 3.0f));
    ASSERT_NE(surface->GetData(), nullptr);
    EXPECT_GT(surface->GetData()->PolygonCount(), 0);
    EXPECT_NEAR(hit.position.x, 3, 0.05f);
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_NEAR(hit.position.z, -5, 0.05f);
    EXPECT_NEAR(hit.distance, 2, 0.2f);
    EXPECT_EQ(hit.mask, 1 << NavMesh::WALKABLE_AREA);
    // Too far away, and restricted to an area that has no polygons.
    EXPECT_FALSE(NavMesh::SamplePosition({3, 2, -5}, hit, 1.0f));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition({3, 0, -5}, hit, 3.0f, 1 << 1));
    // Inside the wall the nearest point is beside it, kept an agent radius away.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0, 0.2f}, hit, 3.0f, 1 << NavMesh::WALKABLE_AREA));
    // The wall's face is at 0.5 and the radius adds 0.5, so the mesh starts near 1.0; the bounds
    // leave room for the mesh's coarseness. Either side of the wall will do, hence the absolute
    // value.
    EXPECT_GE(std::abs(hit.position.z), 0.9f);
    EXPECT_LE(std::abs(hit.position.z), 1.3f);
}

TEST_F(NavigationTest, PathsGoAroundTheWallAndAreOnlyPartialToTheIsland) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::ALL_AREAS, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners.size(), 2u);
    // A lower bound for the detour: the path must pass the wall's end at x = 6 + 0.5, and two
    // straight legs through (6.5, 0) measure 2 × 8.2 = 16.4. The 0.5 taken off allows for corners
    // the mesh cuts slightly.
    EXPECT_GT(path.Length(), 2 * std::hypot(6.5f, 5.0f) - 0.5f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.05f);

    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {30, 0, 0}, NavMesh::ALL_AREAS, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // A partial path stops on the mainland, whose floor ends at x = 10.
    EXPECT_LT(path.corners.back().x, 10.0f);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 100}, NavMesh::ALL_AREAS, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavigationTest, KeepingTheLargestAreaDropsIslandsAndObstacleTops) {
    // A crate-like block with a wide top: without the setting its top is walkable on its own.
    Box("Block", {-6, 1, -6}, {4, 2, 4});
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-6, 2.2f, -6}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 2, 0.2f);
    ASSERT_TRUE(NavMesh::SamplePosition({30, 0, 0}, hit, 0.5f));

    // The settings come back as a copy here, so the change counts only after SetSettings, and the
    // mesh changes only with the build that follows.
    NavMeshBuildSettings settings = surface->GetSettings();
    settings.keepLargestArea = true;
    surface->SetSettings(settings);
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->LastBuildWasCached()) << "the setting is part of the build's identity";
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 2.0f)) << "the island";
    // The way down from the block's middle is 2 to its side plus the radius 0.5, and 2.2 in
    // height: √(2.5² + 2.2²) ≈ 3.3. The range of 4 covers that, where the 0.5 used above would
    // find nothing.
    ASSERT_TRUE(NavMesh::SamplePosition({-6, 2.2f, -6}, hit, 4.0f));
    EXPECT_NEAR(hit.position.y, 0, 0.2f) << "the nearest point is on the floor beside the block";
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::ALL_AREAS, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, AnAgentWalksAroundTheWallToItsDestination) {
    RunFrames(1);
    NavMeshAgent* agent = Agent({0, 0, -5});
    agent->SetSpeed(4);
    EXPECT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_GT(agent->GetRemainingDistance(), 14.0f);  // around the wall, not 10 straight through
    Transform& t = agent->GetTransform();
    float maxSpeed = 0;
    for (int frame = 0; frame < 600 && agent->HasPath(); ++frame) {
        RunFrames(1);
        // The margin is below the radius of 0.5, so the agent may cut the corner by up to 0.2
        // before this fails.
        ASSERT_FALSE(InsideWall(t.GetPosition(), 0.3f)) << "frame " << frame << " at x " << t.GetPosition().x;
        maxSpeed = std::max(maxSpeed, glm::length(agent->GetVelocity()));
    }
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(t.GetPosition().x, 0, 0.1f);
    EXPECT_NEAR(t.GetPosition().z, 5, 0.1f);
    EXPECT_LT(agent->GetRemainingDistance(), 0.1f);
    EXPECT_LE(maxSpeed, 4.0f + 1e-3f);
    // Above 3.5, the speed agents have without SetSpeed, so the new speed must really have been
    // used.
    EXPECT_GT(maxSpeed, 3.5f);
    // It faces where it last walked: the final leg from the wall's end back to the middle.
    EXPECT_LT(t.Forward().x, -0.5f);
    // The last leg runs from about (6.5, 1) to (0, 5), a direction of roughly (−0.85, 0.52). The
    // signs also pin the route to the wall's +x end.
    EXPECT_GT(t.Forward().z, 0.3f);
}

TEST_F(NavigationTest, UnreachableAndOffMeshDestinationsAreRefusedAndTheOldOneKept) {
    RunFrames(1);
    NavMeshAgent* agent = Agent({-8, 0, -8});
    ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
    EXPECT_FALSE(agent->SetDestination({30, 0, 0}));   // the island: no complete path
    EXPECT_FALSE(agent->SetDestination({0, 0, 100}));  // nowhere near the mesh
    // Both refusals must leave the first destination untouched, and the agent still walks there
    // below.
    EXPECT_NEAR(agent->GetDestination().x, 8, 0.05f);
    RunFrames(360);  // 16 m at 3.5 m/s
    EXPECT_NEAR(agent->GetTransform().GetPosition().x, 8, 0.1f);
}

// Braking ahead of the stopping point: the agent comes to rest there, not past it.
TEST_F(NavigationTest, StoppingDistanceEndsTheWalkEarly) {
    RunFrames(1);
    NavMeshAgent* agent = Agent({-8, 0, -8});
    agent->SetStoppingDistance(3.0f);
    ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
    RunFrames(300);
    EXPECT_FALSE(agent->HasPath());
    float x = agent->GetTransform().GetPosition().x;
    // The destination at 8 less the stopping distance of 3 gives 5.
    EXPECT_NEAR(x, 5.0f, 0.2f);
    EXPECT_NEAR(agent->GetVelocity().x, 0.0f, 0.3f);
}

TEST_F(NavigationTest, WarpMovesWithoutAPathAndFailsOffTheMesh) {
    RunFrames(1);
    NavMeshAgent* agent = Agent({-8, 0, -8});
    ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
    // The target floats 0.3 above the floor; Warp puts the agent on the mesh, as the height check
    // below shows, and drops the path it had.
    ASSERT_TRUE(agent->Warp({5, 0.3f, 5}));
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(agent->GetTransform().GetPosition().x, 5, 0.05f);
    EXPECT_NEAR(agent->GetTransform().GetPosition().z, 5, 0.05f);
    EXPECT_NEAR(agent->GetTransform().GetPosition().y, 0, 0.2f);
    RunFrames(30);
    EXPECT_NEAR(agent->GetTransform().GetPosition().x, 5, 0.05f);  // no path: it stays

    // Warp reaches any mesh, the island included, but not empty space.
    ASSERT_TRUE(agent->Warp({30, 0, 0}));
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    // A failed Warp changes nothing: the agent keeps its place and stays on the island's mesh.
    EXPECT_NEAR(agent->GetTransform().GetPosition().x, 30, 0.05f);
    EXPECT_TRUE(agent->IsOnNavMesh());
    // On the island, the mainland is unreachable.
    EXPECT_FALSE(agent->SetDestination({0, 0, -5}));
}

// Both agents walk the same line at z = −6 in opposite directions, so they must meet and sidestep.
// Between the floor's edge at −10 and the wall there is room for that.
TEST_F(NavigationTest, AgentsCrossingHeadOnAvoidEachOther) {
    RunFrames(1);
    NavMeshAgent* a = Agent({-8, 0, -6}, "A");
    NavMeshAgent* b = Agent({8, 0, -6}, "B");
    ASSERT_TRUE(a->SetDestination({8, 0, -6}));
    ASSERT_TRUE(b->SetDestination({-8, 0, -6}));
    // Starts above the initial gap of 16, so the first frame replaces it.
    float closest = 100;
    for (int i = 0; i < 400; ++i) {
        RunFrames(1);
        closest =
            std::min(closest, glm::length(a->GetTransform().GetPosition() - b->GetTransform().GetPosition()));
    }
    EXPECT_GT(closest, 0.8f);  // two radii are 1.0; the crowd keeps them (almost) apart
    EXPECT_NEAR(a->GetTransform().GetPosition().x, 8, 0.2f);
    EXPECT_NEAR(b->GetTransform().GetPosition().x, -8, 0.2f);
}

TEST_F(NavigationTest, AgentsOffTheMeshWaitForItAndDisabledAgentsLeaveIt) {
    NavMeshAgent* stray = Agent({0, 0, 50});
    NavMeshAgent* agent = Agent({-8, 0, -8});
    EXPECT_FALSE(agent->IsOnNavMesh());  // the level's mesh is built at the next frame
    RunFrames(1);
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FALSE(stray->IsOnNavMesh());
    EXPECT_FALSE(stray->SetDestination({0, 0, 0}));
    // Moving the transform is enough: an agent without a mesh looks for one again in the next
    // frame, with no call to Warp.
    stray->GetTransform().SetPosition({-5, 0, -5});
    RunFrames(1);
    EXPECT_TRUE(stray->IsOnNavMesh());

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({8, 0, -8}));
    // Unlike the late arrival above, enabling puts the agent back at once, since the mesh is
    // already there.
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());

    // Speed 0 holds the agent in place with its destination kept.
    ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
    agent->SetSpeed(0);
    RunFrames(30);
    EXPECT_NEAR(agent->GetTransform().GetPosition().x, -8, 0.05f);
    EXPECT_TRUE(agent->HasPath());
}

TEST_F(NavigationTest, DisablingTheSurfaceTakesTheMeshAwayAndRebuildingTheSameLevelUsesTheCache) {
    // Other tests build the same level and the cache outlives a test, so without clearing it the
    // first build here could be a cached one.
    NavMeshData::ClearCache();
    RunFrames(1);
    NavMeshAgent* agent = Agent({-8, 0, -8});
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FALSE(surface->LastBuildWasCached());
    level->SetActive(false);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -5}, hit, 1.0f));
    // The agent's own object is still active; it loses its footing because the surface went away
    // with the level.
    EXPECT_FALSE(agent->IsOnNavMesh());
    level->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(surface->LastBuildWasCached());
    EXPECT_TRUE(agent->IsOnNavMesh());

    // Moved elsewhere, the level is new geometry.
    level->GetTransform().SetPosition({0, 0, 100});
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->LastBuildWasCached());
    // The floor's old point at z = −5 now lies at 100 − 5 = 95.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 95}, hit, 1.0f));
}

// Needs no level from NavigationTest, so it uses the plain engine fixture. As no frame runs, it is
// the query that sets off the build and its log message.
TEST_F(EngineFixture, ALevelWithoutWalkableGeometryLogsAndFindsNothing) {
    GameObject* level = GameObject::Create("Empty");
    level->AddComponent<NavMeshSurface>();
    GameObject::Create("Ball", &level->GetTransform())->AddComponent<SphereCollider>();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f));
    EXPECT_TRUE(LogSink().Contains("NavMesh build"));
}

}  // namespace
