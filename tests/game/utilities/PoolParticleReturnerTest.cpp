/*
 * Checks how long a pooled particle effect stays out before it returns to its pool by itself.
 * MakeEffect builds a template in memory, the pool manager spawns instances of it, and simulated
 * time runs until the instance is despawned, so the measured time can be compared with the one
 * expected. Other tests despawn by hand before the wait ends, change the particle system of a live
 * instance, or enable effects where no pool is registered. The shared log sink shows whether a
 * warning or error was raised on the way.
 */
#include "game/utilities/PoolParticleReturner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/JsonSerializer.h"
#include "framework/core/Managers.h"
#include "support/PoolManager.h"

namespace {

using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Tarnwick::Utilities::PoolParticleReturner;

// A one-shot effect template made in code: its particle system and a returner whose fields are
// read from `returnerJson`.
std::unique_ptr<GameObject> MakeEffect(float duration, float minLife, float maxLife,
                                       const std::string& returnerJson) {
    auto fx = std::make_unique<GameObject>("Effect");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->SetDuration(duration);
    ps->SetLooping(false);
    // The two bounds are passed on unsorted, because one case gives the larger one first on
    // purpose.
    ps->SetStartLifetime(minLife, maxLife);
    auto* returner = fx->AddComponent<PoolParticleReturner>();
    std::string error;
    // An ASSERT can't be used here, since it needs a function returning void. Bad JSON therefore
    // marks the test as failed but still yields an effect.
    EXPECT_TRUE(Engine::JsonSerializer::FromJson(returnerJson, *returner, error)) << error;
    return fx;
}

// One row of the timing table. The times are in seconds, and expectedSeconds counts from the spawn
// to the automatic despawn.
struct ReturnCase {
    const char* name;
    float duration, minLife, maxLife;
    const char* returner;
    float expectedSeconds;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

class PoolParticleReturnerTimes : public GameTests::PoolFixture,
                                  public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(PoolParticleReturnerTimes, EachSpawnReturnsAfterTheEffectsTime) {
    const ReturnCase& c = GetParam();
    auto fx = MakeEffect(c.duration, c.minLife, c.maxLife, c.returner);
    // The second round reuses the instance from the first, so it shows that the wait starts afresh
    // on each spawn and not just once in the object's life.
    for (int life = 0; life < 2; ++life) {
        Transform* t = M().Spawn(fx.get(), Vector3(0, 0, 5), Quaternion(1, 0, 0, 0));
        ASSERT_NE(t, nullptr);
        // Frames are discrete, so the return may land up to two steps away from the exact time.
        EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), c.expectedSeconds, 2 * DT) << "life " << life;
        EXPECT_EQ(t->GetParent(), &placed.pool->GetTransform());
    }
    // Two spawns left one instance in the pool, so the second life did not create another object.
    EXPECT_EQ(placed.pool->DespawnedCount(*fx), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning) + LogSink().Count(Engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoolParticleReturnerTimes,
    ::testing::Values(ReturnCase{"DurationPlusLongestLifetime", 1.5f, 0.2f, 0.5f, "{}", 2.0f},
                      ReturnCase{"LifetimeRangeEitherWayRound", 1.0f, 0.75f, 0.25f, "{}", 1.75f},
                      ReturnCase{"Override", 1.5f, 0.2f, 0.5f,
                                 R"({"_overrideReturnTime": true, "_returnTime": 0.3})", 0.3f},
                      ReturnCase{"NegativeOverrideReturnsNextFrame", 1.5f, 0.2f, 0.5f,
                                 R"({"_overrideReturnTime": true, "_returnTime": -1})", 1.0f / 60.0f},
                      ReturnCase{"OverrideOffKeepsTheEffectsTime", 0.5f, 0.5f, 0.5f,
                                 R"({"_overrideReturnTime": false, "_returnTime": 3})", 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class PoolParticleReturnerTest : public GameTests::PoolFixture {};

TEST_F(PoolParticleReturnerTest, AnEffectReturnedEarlyIsNotReturnedAgainByItsOldWait) {
    auto fx = MakeEffect(0.5f, 0.5f, 0.5f, "{}");  // returns after 1 s
    Transform* t = M().Spawn(fx.get(), Vector3(0), Quaternion(1, 0, 0, 0));
    RunSeconds(0.5f);
    M().Despawn(t);
    RunSeconds(1.0f);  // past the first life's return
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0) << "no despawn of an instance already back";

    // Getting the same object back is a precondition of the rest: a leftover wait could only
    // disturb the instance it was started on.
    ASSERT_EQ(M().Spawn(fx.get(), Vector3(0), Quaternion(1, 0, 0, 0)), t);
    RunSeconds(0.4f);
    M().Despawn(t);
    ASSERT_EQ(M().Spawn(fx.get(), Vector3(0), Quaternion(1, 0, 0, 0)), t);
    RunSeconds(0.8f);  // the second life's wait would have ended 0.2 s ago
    EXPECT_TRUE(placed.pool->IsSpawned(t->GetGameObject()));
    // The third life has used 0.8 s of its 1 s, which leaves 0.2 s.
    EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), 0.2f, 2 * DT);
}

TEST_F(PoolParticleReturnerTest, ReturnerUsesTheParticleSystemOnItsOwnObject) {
    auto fx = MakeEffect(0.25f, 0.25f, 0.25f, "{}");
    Transform* t = M().Spawn(fx.get(), Vector3(0), Quaternion(1, 0, 0, 0));
    auto* returner = t->GetGameObject().GetComponent<PoolParticleReturner>();
    // 0.25 s of duration plus 0.25 s of lifetime. After the duration changes to 1.0 the same call
    // must give 1.25, so the delay can't be a value kept from the spawn.
    EXPECT_FLOAT_EQ(returner->ReturnDelay(), 0.5f);
    t->GetGameObject().GetComponent<ParticleSystem>()->SetDuration(1.0f);
    EXPECT_FLOAT_EQ(returner->ReturnDelay(), 1.25f) << "the instance's own system, not the template's";
}

// Built on EngineFixture and not on PoolFixture, so no pool is placed in the scene.
class PoolParticleReturnerWithoutPool : public EngineFixture {};

TEST_F(PoolParticleReturnerWithoutPool, NoPoolOrNothingToTimeByLeavesTheEffectOutWithOneError) {
    // An effect placed in the scene while no MPool ever registers.
    auto played = MakeEffect(0.1f, 0.1f, 0.1f, "{}");
    GameObject* a = Engine::Object::Instantiate(*played);
    auto bare = std::make_unique<GameObject>("Bare");
    // A returner with no particle system beside it has nothing to take a time from, which is a
    // different error from the missing pool.
    bare->AddComponent<PoolParticleReturner>();
    GameObject* b = Engine::Object::Instantiate(*bare);
    // The first effect's own time is 0.1 + 0.1 = 0.2 s. That it is still active after these frames
    // shows it is left out, not hidden, when it can't be returned.
    RunFrames(60);
    EXPECT_TRUE(a->IsActiveInHierarchy());
    EXPECT_TRUE(b->IsActiveInHierarchy());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "MPool is not available"), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "No particle system"), 1);
    // Enabled again, the same effect does not repeat its error.
    a->SetActive(false);
    a->SetActive(true);
    RunFrames(30);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "MPool is not available"), 1);
}

}  // namespace
