/*
 * Checks the static Pool helper, first with no MPool in the scene and then with one placed by the
 * test support code. Without a manager each call must log one error and change nothing; with one,
 * spawns and despawns must reach the main pool. Registration takes frames to finish, so the tests
 * run two after placing the manager.
 */
#include "game/utilities/Pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "support/PoolManager.h"
#include "support/PoolProbe.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Tarnwick::Utilities::Pool;

constexpr const char* NOT_INITIALIZED = "[Pool]: Action failed. MPool is not initialized.";

class PoolTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        prefab = std::make_unique<GameObject>("Coin");
        // The probe gives the despawn test a component other than the transform to pass in.
        prefab->AddComponent<GameTests::PoolProbe>();
    }
    std::unique_ptr<GameObject> prefab;
};

TEST_F(PoolTest, WithoutTheManagerEveryCallSaysSoAndDoesNothing) {
    GameObject* stranger = GameObject::Create("Stranger");
    EXPECT_EQ(Pool::GetManager(), nullptr);
    EXPECT_EQ(Pool::Spawn(prefab.get(), Vector3(1, 0, 0), Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(Pool::Spawn(&prefab->GetTransform(), Vector3(1, 0, 0), Quaternion(1, 0, 0, 0)), nullptr);
    Pool::Despawn(&stranger->GetTransform());
    EXPECT_TRUE(stranger->IsActiveInHierarchy());
    // One error for each call: GetManager, the two forms of Spawn, and Despawn.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, NOT_INITIALIZED), 4);

    // Registration still in progress counts as not initialized.
    auto placed = GameTests::PlaceMPool();
    EXPECT_EQ(Pool::GetManager(), nullptr);
    RunFrames(2);
    EXPECT_EQ(Pool::GetManager(), placed.manager);
    // Only the GetManager call made before the frames ran adds to the four; the successful one
    // logs nothing.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, NOT_INITIALIZED), 5);
}

TEST_F(PoolTest, SpawnAndDespawnGoThroughTheMainPool) {
    auto placed = GameTests::PlaceMPool();
    RunFrames(2);
    Engine::Transform* t = Pool::Spawn(prefab.get(), Vector3(2, 0, 3), Quaternion(1, 0, 0, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPosition(), Vector3(2, 0, 3));
    EXPECT_TRUE(placed.pool->IsSpawned(t->GetGameObject()));
    Pool::Despawn(t->GetGameObject().GetComponent<GameTests::PoolProbe>());
    EXPECT_FALSE(placed.pool->IsSpawned(t->GetGameObject()));
    // Spawning by the template's transform gives back the instance first spawned by its game
    // object, so both forms lead to the same set of instances.
    EXPECT_EQ(Pool::Spawn(&prefab->GetTransform(), Vector3(0), Quaternion(1, 0, 0, 0)), t);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

}  // namespace
