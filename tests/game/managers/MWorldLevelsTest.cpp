/*
 * Plays the authored arenas through the world manager and checks them on their navigation meshes:
 * the squad's paths, an agent's actual walk, and places that must not be walkable. The fixture
 * stores the zero-based test parameter as the player's level, then preloads and activates that
 * level, so a test body begins with a live arena. Paths start at the level's spawn point. One
 * separate test reads the level list directly, without the world manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/configs/LevelData.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MWorld.h"
#include "support/DataFolderFixture.h"
#include "support/WorldManagers.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MWorld;
using Tarnwick::DataContainers::LevelData;

// Also sets the range of the parameterized tests, so it has to match the length of the list in
// LevelsConfig.json.
constexpr int AUTHORED_LEVELS = 10;

// Every authored level, loaded and activated the way a battle starts, on the real navigation mesh.
class AuthoredLevel : public DataFolderFixture, public ::testing::WithParamInterface<int> {
protected:
    // The order matters: the level is stored before the managers start, and activation needs a
    // preloaded level. A failed ASSERT here makes gtest skip the test body, so the bodies use
    // `world` and `level` without checking them.
    void SetUp() override {
        DataFolderFixture::SetUp();
        GameTests::PlaceWorldManagers(GetParam());
        RunFrames(1);
        world = Managers::Resolve<MWorld>();
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
        ASSERT_TRUE(world->ActivateLevel().IsCompletedSuccessfully());
        level = world->CurrentLevel.Value().Get();
        ASSERT_NE(level, nullptr);
    }
    Engine::GameObject& Root() { return level->GetGameObject(); }
    Engine::Vector3 Spawn() { return level->PlayerSpawnPoint->GetPosition(); }
    // The path the squad would take; empty when there is none.
    Engine::NavMeshPath PathTo(Engine::Vector3 target) {
        Engine::NavMeshPath path;
        // The outcome is read from path.status; callers check that, or that corners isn't empty,
        // before they use corners.back().
        Engine::NavMesh::CalculatePath(Spawn(), target, Engine::NavMesh::ALL_AREAS, path);
        return path;
    }

    MWorld* world = nullptr;
    LevelData* level = nullptr;
};

TEST(AuthoredLevels, TheListHoldsTheTenArenas) {
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    auto* levels = Engine::AssetDatabase::Load<Tarnwick::Configs::LevelsConfig>("configs/LevelsConfig.json");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(int(levels->Levels.size()), AUTHORED_LEVELS);
    std::vector<std::string> names;
    for (auto& entry : levels->Levels) {
        ASSERT_NE(entry.Get(), nullptr) << entry.Describe() << ": " << entry.Error();
        names.push_back(entry.Get()->GetName());
    }
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_NE(names[i], names[i - 1]);
    Engine::AssetDatabase::UnloadAll();
}

TEST_P(AuthoredLevel, TheSquadCanWalkFromTheSpawnPointToTheFinishAndEveryPickUp) {
    // The fixture has loaded the level by now, so this reports what went wrong on the way, one
    // failure per error.
    for (auto& r : LogSink().Records())
        if (r.level == Engine::LogLevel::Error) ADD_FAILURE() << r.text;
    // The parameter counts from 0 and LevelNumber from 1, so 0 gives 1. A broken template would
    // show here too, since the world moves on to the next level.
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelNumber, GetParam() + 1);
    auto* surface = Root().GetComponent<Engine::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetData(), nullptr);
    EXPECT_TRUE(surface->LastBuildWasCached()) << "the mesh was built when the level was preloaded";

    Engine::NavMeshHit onMesh;
    ASSERT_TRUE(Engine::NavMesh::SamplePosition(Spawn(), onMesh, 0.5f));
    EXPECT_LT(onMesh.distance, 0.2f) << "the spawn point stands on the walkable floor";

    Engine::GameObject* finish = Root().Find("Finish/FinishZone");
    ASSERT_NE(finish, nullptr);
    Engine::Vector3 goal = finish->GetTransform().GetPosition();
    Engine::NavMeshPath path = PathTo(goal);
    ASSERT_EQ(path.status, Engine::NavMeshPathStatus::PathComplete);
    EXPECT_LT(glm::length(path.corners.back() - goal), 0.5f);
    // Never a straight line through the obstacles: at least the straight distance.
    EXPECT_GE(path.Length() + 0.01f, glm::length(goal - Spawn()));

    Engine::GameObject* pickUps = Root().Find("PickUps");
    ASSERT_NE(pickUps, nullptr);
    // Without this an empty group would pass the loop below unchecked.
    ASSERT_GT(pickUps->ChildCount(), 0u);
    for (auto& spot : pickUps->Children()) {
        Engine::Vector3 at = spot->GetTransform().GetPosition();
        Engine::NavMeshPath toSpot = PathTo(at);
        // EXPECT rather than ASSERT, so one unreachable spot doesn't hide the others; the corners
        // are therefore tested for being empty before use.
        EXPECT_EQ(toSpot.status, Engine::NavMeshPathStatus::PathComplete) << spot->GetName();
        if (!toSpot.corners.empty()) {
            EXPECT_LT(glm::length(toSpot.corners.back() - at), 0.5f) << spot->GetName();
        }
    }
}

TEST_P(AuthoredLevel, AnAgentWalksFromTheSpawnPointIntoTheFinishZone) {
    Engine::GameObject* runner = Engine::GameObject::Create("Runner");
    runner->GetTransform().SetPosition(Spawn());
    auto* agent = runner->AddComponent<Engine::NavMeshAgent>();
    agent->SetRadius(0.5f);
    agent->SetSpeed(12.0f);
    agent->SetAcceleration(60.0f);
    ASSERT_TRUE(agent->IsOnNavMesh());
    Engine::Vector3 goal = Root().Find("Finish/FinishZone")->GetTransform().GetPosition();
    ASSERT_TRUE(agent->SetDestination(goal));
    // The longest way (the maze, about 100 m) takes under 10 s at this speed; 20 s is the limit.
    for (int frame = 0; frame < 1200 && agent->HasPath(); ++frame)
        RunFrames(1);
    // The loop ends early once the path is gone; 1200 frames for 20 s means 60 frames per second.
    EXPECT_FALSE(agent->HasPath()) << "still walking after 20 s";
    Engine::Vector3 at = runner->GetTransform().GetPosition();
    // A path that is gone doesn't prove arrival, so the distance is measured too, on the floor
    // plane with height left out.
    EXPECT_LT(glm::length(Engine::Vector2(at.x - goal.x, at.z - goal.z)), 1.0f);
}

TEST_P(AuthoredLevel, ObstacleTopsAndTheOutsideAreNotWalkable) {
    // Every point the mesh offers is on the floor (y = 0) inside the border walls.
    std::vector<Engine::BoxCollider*> boxes;
    Root().Find("Obstacles")->GetComponentsInChildren(boxes);
    ASSERT_FALSE(boxes.empty());
    for (Engine::BoxCollider* box : boxes) {
        // Half the scaled height above the centre: a box of size 1 at scale 2 has its top 1 unit
        // above it.
        Engine::Vector3 top =
            box->GetWorldCenter() +
            Engine::Vector3(0, box->GetTransform().GetLossyScale().y * box->GetSize().y / 2, 0);
        Engine::NavMeshHit hit;
        // No hit is fine; a hit within 4 units has to be down on the floor, not on the box.
        if (Engine::NavMesh::SamplePosition(top, hit, 4.0f)) {
            EXPECT_LT(hit.position.y, 0.2f) << box->GetGameObject().Path();
        }
    }
    Engine::GameObject* east = Root().Find("Border/Wall East");
    ASSERT_NE(east, nullptr);
    // Three units beyond the wall's centre. The search radius of 1 ends 2 units short of it, so
    // the floor inside the arena can't answer.
    Engine::Vector3 outside = east->GetTransform().GetPosition() + Engine::Vector3(3, 0, 0);
    Engine::NavMeshHit hit;
    if (Engine::NavMesh::SamplePosition(outside, hit, 1.0f))
        ADD_FAILURE() << "a walkable spot outside the walls";
}

INSTANTIATE_TEST_SUITE_P(Levels, AuthoredLevel, ::testing::Range(0, AUTHORED_LEVELS),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Agrees with LevelNumber: parameter 0 is named Level1 and 9 is named
                             // Level10.
                             return "Level" + std::to_string(info.param + 1);
                         });

}  // namespace
