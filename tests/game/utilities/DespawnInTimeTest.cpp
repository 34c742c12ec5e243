/*
 * Tests a behaviour that returns its pooled object a set time after each spawn. The pool hands the
 * same instance out again, so most cases check that a timer from one life cannot end the next.
 * Spawn and Out wrap the fixture's pool, and time is advanced by hand, which makes the remaining
 * seconds exact to within two frames. A last case runs with no pool at all.
 */
#include "game/utilities/DespawnInTime.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "support/PoolManager.h"
#include "support/PoolProbe.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Tarnwick::Utilities::DespawnInTime;

// A bullet-like template that goes back to the pool one second after each spawn.
class DespawnInTimeTest : public GameTests::PoolFixture {
protected:
    // The despawn time is not set, so the one-second expectations below rest on the behaviour's
    // default.
    void SetUp() override {
        PoolFixture::SetUp();
        prefab = std::make_unique<GameObject>("Shell");
        prefab->AddComponent<GameTests::PoolProbe>();
        prefab->AddComponent<DespawnInTime>();
    }
    // The quaternion is given with w first, so this is no rotation.
    Transform* Spawn() { return M().Spawn(prefab.get(), Vector3(0, 1, 0), Quaternion(1, 0, 0, 0)); }
    bool Out(Transform* t) { return placed.pool->IsSpawned(t->GetGameObject()); }

    std::unique_ptr<GameObject> prefab;
};

TEST_F(DespawnInTimeTest, EverySpawnGoesBackAfterItsTimeInScaledTime) {
    Transform* t = Spawn();
    EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), 1.0f, 2 * DT);
    // A returned object is parented to the pool again.
    EXPECT_EQ(t->GetParent(), &placed.pool->GetTransform());

    // The next life counts from its own spawn, and a frozen clock holds it.
    ASSERT_EQ(Spawn(), t);
    RunSeconds(0.5f);
    Engine::Time::SetTimeScale(0.0f);
    // Half a second is used up before the freeze. These three seconds must not count, which leaves
    // 0.5 s once the scale is 1 again.
    RunSeconds(3.0f);
    EXPECT_TRUE(Out(t));
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), 0.5f, 2 * DT);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

TEST_F(DespawnInTimeTest, ATimerCancelledByAnEarlierDespawnNeverReachesTheNextLife) {
    Transform* t = Spawn();
    RunSeconds(0.6f);
    M().Despawn(t);  // the owner returns it before its timer
    ASSERT_EQ(Spawn(), t) << "the same instance, at once in its next life";
    RunSeconds(0.6f);  // the first life's timer would have fired 0.4 s ago
    EXPECT_TRUE(Out(t));
    // 0.6 s of the new life have passed, so 1.0 − 0.6 = 0.4 s remain.
    EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), 0.4f, 2 * DT) << "a full second from the respawn";
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0) << "despawned once per life";

    // Returned early and left in the pool: its timer does nothing there.
    ASSERT_EQ(Spawn(), t);
    RunSeconds(0.3f);
    M().Despawn(t);
    // Together with the 0.3 s before, this runs well past the moment the timer would have fired.
    RunSeconds(1.5f);
    EXPECT_FALSE(Out(t));
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

TEST_F(DespawnInTimeTest, DisablingTheBehaviourStopsItsTimerAndEnablingStartsAFullOne) {
    Transform* t = Spawn();
    auto* timer = t->GetGameObject().GetComponent<DespawnInTime>();
    RunSeconds(0.8f);
    timer->SetEnabled(false);
    RunSeconds(2.0f);
    EXPECT_TRUE(Out(t));
    timer->SetEnabled(true);
    // The 0.8 s spent before disabling are forgotten: a resumed timer would need only 0.2 s more.
    EXPECT_NEAR(SecondsUntilDespawned(t->GetGameObject()), 1.0f, 2 * DT);
}

class DespawnInTimeWithoutPool : public EngineFixture {};

TEST_F(DespawnInTimeWithoutPool, ReportsThePoolMissingAndLeavesTheObjectOut) {
    GameObject* go = GameObject::Create("Shell");
    // Enabling starts the timer, so the object stays inactive until its own time has been set.
    go->SetActive(false);
    go->AddComponent<DespawnInTime>()->SetDespawnTime(0.25f);
    go->SetActive(true);
    RunFrames(30);
    EXPECT_TRUE(go->IsActiveInHierarchy());
    // Exactly one message: the failed attempt is not repeated on later frames.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "[Pool]: Action failed. MPool is not initialized."),
              1);
}

}  // namespace
