/*
 * Exercises the pool manager from both ends: spawning and despawning once it is registered, and
 * the start-up that leads to registration. The first fixture begins with a manager and its pool in
 * place plus a template built in code; the second places the manager inside the test, so frames
 * can be stepped while warm-up is still going on. PoolProbe components on the instances record
 * pose, parent and update counts as they are enabled, which lets a test tell when something
 * happened and not just that it did. Failures are read from the log sink, and time moves only when
 * a test runs frames or advances real time.
 */
#include "game/managers/MPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/Managers.h"
#include "game/utilities/Pool.h"
#include "game/utilities/PoolParticleReturner.h"
#include "support/EngineFixture.h"
#include "support/PoolManager.h"
#include "support/PoolProbe.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::ManagersCore::ManagersContainer;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using GameTests::PoolProbe;
using Tarnwick::AppManagers::MPool;

// The markup is part of the logged text, so the exact comparisons in the start-up tests must
// include it.
constexpr const char* PREFIX = "<b>[MPool]:</b> ";
// The quaternion constructor takes w first, so this is the identity.
const Quaternion NO_ROTATION(1, 0, 0, 0);

// Keeps the order of logging and leaves out other levels. Comparing the whole list therefore also
// shows that no further error was logged.
std::vector<std::string> Errors(Engine::MemoryLogSink& log) {
    std::vector<std::string> texts;
    for (auto& r : log.Records())
        if (r.level == Engine::LogLevel::Error) texts.push_back(r.text);
    return texts;
}

// For comparisons with a tolerance, where a position has passed through a parent's rotation and
// may be off by rounding.
float Distance(Vector3 a, Vector3 b) {
    return glm::length(a - b);
}

// A registered MPool with its pool, and a template made in code.
class MPoolTest : public GameTests::PoolFixture {
protected:
    // The parent is both moved and turned so that local and world poses can't be confused: local
    // (0, 0, 2) under it lies at world (12, 0, 0). The template's own height of 0.5 shows whether
    // a spawn without a position keeps the template's pose.
    void SetUp() override {
        PoolFixture::SetUp();
        // The fixture owns the template through the unique_ptr, while the parent is created in the
        // scene and held as a plain pointer.
        prefab = std::make_unique<GameObject>("Enemy");
        prefab->GetTransform().SetLocalPosition({0, 0.5f, 0});
        prefab->AddComponent<PoolProbe>();
        world = GameObject::Create("World");
        world->GetTransform().SetPosition({10, 0, 0});
        world->GetTransform().SetRotation(Engine::Math::Euler({0, 90, 0}));
    }
    Transform& PoolTransform() { return placed.pool->GetTransform(); }

    std::unique_ptr<GameObject> prefab;
    GameObject* world = nullptr;
};

// Runs the spawn overloads through one table. Each row gives the parent and the world position
// expected, and both are checked twice: on the returned transform and as the probe saw them when
// it was enabled.
TEST_F(MPoolTest, EverySpawnFormPlacesTheInstanceBeforeItsEnabledHandlersRun) {
    Transform& w = world->GetTransform();
    struct Case {
        const char* name;
        std::function<Transform*()> spawn;
        Transform* parent;
        Vector3 position;
    };
    // A position given together with a parent is a world position, so (1, 2, 3) stays (1, 2, 3).
    // With the parent first and the pose after it, the pose is local: (0, 0, 2) becomes (12, 0,
    // 0). With a parent alone the template's pose is local too, giving (10, 0.5, 0).
    Case cases[] = {
        {"template", [&] { return M().Spawn(prefab.get()); }, nullptr, {0, 0.5f, 0}},
        {"template as transform", [&] { return M().Spawn(&prefab->GetTransform()); }, nullptr, {0, 0.5f, 0}},
        {"parent", [&] { return M().Spawn(prefab.get(), &w); }, &w, w.TransformPoint({0, 0.5f, 0})},
        {"position and rotation",
         [&] { return M().Spawn(prefab.get(), Vector3(1, 2, 3), NO_ROTATION); },
         nullptr,
         {1, 2, 3}},
        {"position, rotation and parent",
         [&] { return M().Spawn(&prefab->GetTransform(), Vector3(1, 2, 3), NO_ROTATION, &w); },
         &w,
         {1, 2, 3}},
        {"parent with a local pose",
         [&] { return M().Spawn(prefab.get(), &w, Vector3(0, 0, 2), NO_ROTATION); }, &w,
         w.TransformPoint({0, 0, 2})},
    };
    for (auto& c : cases) {
        Transform* t = c.spawn();
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->GetParent(), c.parent) << c.name;
        EXPECT_LT(Distance(t->GetPosition(), c.position), 1e-4f) << c.name;
        // The checks above would also pass if the pose were set after activation. These values
        // were taken during enabling, so they fail if an enabled handler could still see an old
        // pose or parent.
        auto* probe = t->GetGameObject().GetComponent<PoolProbe>();
        EXPECT_LT(Distance(probe->positionAtEnable, c.position), 1e-4f) << c.name << ": enabled elsewhere";
        EXPECT_EQ(probe->parentAtEnable, c.parent) << c.name;
        // Handing the instance back inside the loop makes the next row reuse it, with the previous
        // row's pose and parent still to be overwritten. It also keeps the final count at 1.
        M().Despawn(t);
    }
    EXPECT_EQ(placed.pool->DespawnedCount(*prefab), 1) << "each form reused the one instance";
}

// Checks the local pose itself, since a detour through world space and back could leave rounding
// errors in it. That is why the position is compared exactly here.
TEST_F(MPoolTest, TheLocalFormKeepsTheLocalPoseExactlyAndTurnsWithTheParent) {
    Quaternion local = Engine::Math::Euler({0, 30, 0});
    Transform* t = M().Spawn(prefab.get(), &world->GetTransform(), Vector3(0.25f, 0, 2), local);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLocalPosition(), Vector3(0.25f, 0, 2));
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(t->GetLocalRotation(), local)), 1.0f, 1e-6f);
    // The parent's 90 degrees plus the local 30.
    EXPECT_NEAR(Engine::Math::ToEuler(t->GetRotation()).y, 120.0f, 1e-3f);
    // Local z of 2 adds to the parent's x of 10. The local x of 0.25 ends up along world z and
    // doesn't show here.
    EXPECT_NEAR(t->GetPosition().x, 12.0f, 1e-4f) << "the parent's forward is +x";
}

// Follows one object through two lives. Pointer and instance id must stay the same, while the
// probe's per-life values must start over.
TEST_F(MPoolTest, AReusedInstanceKeepsItsIdentityAndRestoresItsOwnState) {
    Transform* first = M().Spawn(prefab.get(), Vector3(1, 0, 0), NO_ROTATION, &world->GetTransform());
    GameObject* object = &first->GetGameObject();
    const int id = object->GetInstanceID();
    auto* probe = object->GetComponent<PoolProbe>();
    // Leaves a mark on the first life that must be gone in the second.
    probe->hits = 7;
    RunFrames(3);
    EXPECT_EQ(probe->updatesThisLife, 3);

    // Any component on the instance can serve as the handle for a despawn; here it is the probe.
    M().Despawn(probe);
    // The first life had a moved and turned parent. If that link were still there, the position or
    // the parent check below would fail.
    Transform* second = M().Spawn(prefab.get(), Vector3(-4, 0, 0), NO_ROTATION);
    EXPECT_EQ(second, first);
    EXPECT_EQ(object->GetInstanceID(), id);
    EXPECT_EQ(probe->enables, 2);
    EXPECT_EQ(probe->hits, 0) << "the instance reset itself when it was spawned again";
    EXPECT_EQ(probe->updatesThisLife, 0);
    EXPECT_EQ(probe->positionAtEnable, Vector3(-4, 0, 0));
    EXPECT_EQ(second->GetParent(), nullptr) << "no trace of its last parent";

    // Two live instances are two objects; each despawn hands one back.
    Transform* other = M().Spawn(prefab.get());
    EXPECT_NE(other, second);
    M().Despawn(second);
    M().Despawn(other);
    EXPECT_EQ(placed.pool->DespawnedCount(*prefab), 2);
}

// Uses an effect template from the assets, because the one built in code has no particle system.
TEST_F(MPoolTest, AnEffectStartsAfreshAtEverySpawn) {
    auto* fx = Engine::AssetDatabase::Load<GameObject>("templates/Puff.template.json");
    ASSERT_NE(fx, nullptr);
    Transform* t = M().Spawn(fx, Vector3(0, 1, 0), NO_ROTATION);
    auto* ps = t->GetGameObject().GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Half a second at 60 frames a second, enough for the effect to have emitted visibly.
    RunFrames(30);
    int particles = ps->ParticleCount();
    EXPECT_GT(particles, 5);
    M().Despawn(t);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Getting the same transform back matters for what follows: `ps` still points at the component
    // of the instance now spawned.
    EXPECT_EQ(M().Spawn(fx, Vector3(0, 1, 0), NO_ROTATION), t);
    EXPECT_TRUE(ps->IsPlaying()) << "played again on spawn";
    RunFrames(30);
    // Both lives are measured after 30 frames, so their counts can be compared; the margin lets
    // them differ by two particles.
    EXPECT_NEAR(ps->ParticleCount(), particles, 2) << "the same start as the first life, not a continuation";
}

TEST_F(MPoolTest, DespawnPutsTheInstanceUnderThePoolWhateverItsParent) {
    Transform* t = M().Spawn(prefab.get(), &world->GetTransform());
    GameObject* child = GameObject::Create("Child", &world->GetTransform());
    // Moves the instance below another object after the spawn, so the despawn can't rely on the
    // parent it was spawned with.
    t->SetParent(&child->GetTransform());
    M().Despawn(&t->GetGameObject());
    EXPECT_EQ(t->GetParent(), &PoolTransform());
    EXPECT_FALSE(t->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(placed.pool->IsSpawned(t->GetGameObject()));
}

// Tries both a component and a game object as the handle. Each call is refused with one error,
// hence the count of 2.
TEST_F(MPoolTest, AnObjectThePoolDidNotMakeIsLeftWhereItIs) {
    GameObject* stranger = GameObject::Create("Stranger", &world->GetTransform());
    auto* probe = stranger->AddComponent<PoolProbe>();
    M().Despawn(probe);
    M().Despawn(stranger);
    EXPECT_EQ(stranger->GetTransform().GetParent(), &world->GetTransform()) << "not moved under the pool";
    EXPECT_TRUE(stranger->IsActiveInHierarchy());
    // The one enable comes from adding the component to an active object. Switching the object off
    // and on would have made it 2.
    EXPECT_EQ(probe->enables, 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "was not spawned by this pool"), 2);
}

TEST_F(MPoolTest, ASecondDespawnOfOneInstanceNeverHandsItOutTwice) {
    Transform* t = M().Spawn(prefab.get());
    M().Despawn(t);
    M().Despawn(t);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, "already despawned"), 1);
    // If the second despawn had put the instance on the free list again, these two spawns would
    // return the same object.
    Transform* a = M().Spawn(prefab.get());
    Transform* b = M().Spawn(prefab.get());
    EXPECT_NE(a, b);
    EXPECT_EQ(placed.pool->SpawnedCount(*prefab), 2);
}

// The pool passed as the last argument replaces the manager's own for that call, so the despawn
// has to name it again.
TEST_F(MPoolTest, AnotherPoolCanBeNamedForOneSpawnAndItsDespawn) {
    auto* other = GameObject::Create("Heroes")->AddComponent<Engine::ObjectPool>();
    Transform* t = M().Spawn(&prefab->GetTransform(), *other);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(other->IsSpawned(t->GetGameObject()));
    EXPECT_FALSE(placed.pool->Contains(t->GetGameObject()));
    // Takes the instance away from any parent the pool gave it, so that finding it under the pool
    // later is the despawn's doing.
    t->SetParent(&world->GetTransform());
    M().Despawn(t->GetGameObject().GetComponent<PoolProbe>(), *other);
    EXPECT_EQ(t->GetParent(), &other->GetTransform());
    EXPECT_FALSE(other->IsSpawned(t->GetGameObject()));
}

TEST_F(MPoolTest, ATemplateThatIsNoneSpawnsNothing) {
    // A typed null selects the form that takes a game object; a bare nullptr would fit the
    // transform form as well.
    const GameObject* none = nullptr;
    EXPECT_EQ(M().Spawn(none), nullptr);
    EXPECT_EQ(M().Spawn(none, Vector3(0), NO_ROTATION, &world->GetTransform()), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "the template is none"), 2);
}

// Start-up without a pool or with effects to warm up.
class MPoolStartUp : public EngineFixture {
protected:
    // Turns true once the manager has registered, which makes it the marker for the end of
    // start-up.
    bool Resolvable() { return Managers::Resolve<MPool>() != nullptr; }
};

TEST_F(MPoolStartUp, WithoutAPoolItReportsAndNeverRegisters) {
    auto placed = GameTests::PlaceMPool({"templates/Sparks.template.json"}, false);
    RunFrames(5);
    // First the cause, then the general failure, and nothing else even after five frames.
    EXPECT_EQ(Errors(LogSink()), (std::vector<std::string>{std::string(PREFIX) + "SpawnPool not stated!",
                                                           std::string(PREFIX) + "Initialization failed!"}));
    EXPECT_FALSE(Resolvable());

    // The facade says so at every use; the manager itself, if someone holds it, spawns nothing.
    auto* fx = Engine::AssetDatabase::Load<GameObject>("templates/Sparks.template.json");
    EXPECT_EQ(Tarnwick::Utilities::Pool::Spawn(fx, Vector3(0), NO_ROTATION), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "[Pool]: Action failed. MPool is not initialized."),
              1);
    EXPECT_EQ(placed.manager->Spawn(fx), nullptr);
    // Has no assertion of its own: the call must simply return, although there is no pool to hand
    // anything to.
    placed.manager->Despawn(placed.manager);

    // Whoever waits for it gives up at the registry's time limit.
    bool done = false;
    // Starts as a real pointer, so the null found at the end must have been written by the wait.
    MPool* resolved = placed.manager;
    // The lambda is kept in a variable because a coroutine reaches its captures through the lambda
    // object, which must still exist whenever the coroutine resumes.
    auto wait = [&]() -> Engine::Task<void> {
        resolved = co_await Managers::ResolveAsync<MPool>();
        done = true;
    };
    Engine::Task<void> waiting = wait();
    RunFrames(2);
    EXPECT_FALSE(done);
    // One second past the limit. The frames that follow give the waiting coroutine a chance to
    // notice.
    AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 1.0);
    RunFrames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(resolved, nullptr);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "[ManagersContainer]: Awaiting for Tarnwick.AppManagers.MPool Manager timed out!"),
        1);
}

// Steps through the warm-up frame by frame: nothing at placement, instances out after the first
// frame, instances back and the manager registered after the second.
TEST_F(MPoolStartUp, EffectsPlayOneFrameFarAwayAndAreBackBeforeThePoolCanBeResolved) {
    auto placed = GameTests::PlaceMPool({"templates/Sparks.template.json", "templates/Puff.template.json"});
    auto* sparks = Engine::AssetDatabase::Load<GameObject>("templates/Sparks.template.json");
    auto* puff = Engine::AssetDatabase::Load<GameObject>("templates/Puff.template.json");
    ASSERT_TRUE(sparks && puff);
    EXPECT_EQ(placed.pool->SpawnedCount(*sparks) + placed.pool->SpawnedCount(*puff), 0) << "a frame first";

    RunFrames(1);
    ASSERT_EQ(placed.pool->SpawnedCount(*sparks), 1);
    ASSERT_EQ(placed.pool->SpawnedCount(*puff), 1);
    EXPECT_FALSE(Resolvable());
    // The probes are found while their instances are out. The pointers stay usable in the next
    // frame because the pool keeps the instances instead of destroying them.
    std::vector<PoolProbe*> probes = Engine::Object::FindObjectsOfType<PoolProbe>();
    ASSERT_EQ(probes.size(), 2u);
    for (PoolProbe* p : probes) {
        EXPECT_EQ(p->positionAtEnable, Vector3(1000, 1000, 1000));
        // Spawned during this frame but not yet updated; their one update comes in the next.
        EXPECT_EQ(p->updatesThisLife, 0);
    }

    RunFrames(1);
    EXPECT_TRUE(Resolvable());
    EXPECT_EQ(placed.pool->SpawnedCount(*sparks), 0);
    EXPECT_EQ(placed.pool->SpawnedCount(*puff), 0);
    EXPECT_EQ(placed.pool->DespawnedCount(*sparks), 1);
    EXPECT_EQ(placed.pool->DespawnedCount(*puff), 1);
    for (PoolProbe* p : probes) {
        EXPECT_EQ(p->updatesThisLife, 1) << "played exactly its first frame";
        EXPECT_EQ(p->GetTransform().GetParent(), &placed.pool->GetTransform());
    }
    EXPECT_EQ(Errors(LogSink()), std::vector<std::string>{});
}

// A pooled effect starts a timer that returns it by itself. If the timer from the warm-up outlived
// the early return, it would despawn an instance already in the pool, or cut a later life short.
TEST_F(MPoolStartUp, AWarmedEffectsReturnWaitDiesWithItsWarmUpLife) {
    auto placed = GameTests::PlaceMPool({"templates/Sparks.template.json"});
    RunFrames(2);
    ASSERT_TRUE(Resolvable());
    auto* sparks = Engine::AssetDatabase::Load<GameObject>("templates/Sparks.template.json");
    // The warm-up returned the instance after a frame, while its own 0.4 s return wait was running.
    RunFrames(30);
    // The 30 frames are 0.5 s, longer than the 0.4 s wait, so a timer left over from the warm-up
    // would have fired by now and logged a warning.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0) << "no second despawn of the pooled instance";
    EXPECT_EQ(placed.pool->DespawnedCount(*sparks), 1);

    Transform* t = placed.manager->Spawn(sparks, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(placed.pool->DespawnedCount(*sparks), 0) << "the warmed instance was reused";
    RunFrames(21);  // 0.35 s
    EXPECT_TRUE(placed.pool->IsSpawned(t->GetGameObject()));
    RunFrames(6);  // past 0.4 s
    // 21 and 6 frames make 0.45 s. Nothing here despawned the effect, so its own timer did.
    EXPECT_FALSE(placed.pool->IsSpawned(t->GetGameObject()));
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

// The bad entry costs one error, but it neither stops the loop over the effects nor the
// registration.
TEST_F(MPoolStartUp, AnEffectEntryThatIsNoneIsReportedAndTheRestWarmUp) {
    auto placed = GameTests::PlaceMPool({"", "templates/Puff.template.json"});
    RunFrames(2);
    EXPECT_TRUE(Resolvable());
    auto* puff = Engine::AssetDatabase::Load<GameObject>("templates/Puff.template.json");
    EXPECT_EQ(placed.pool->DespawnedCount(*puff), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "the template is none"), 1);
}

// Plays the authored effects of the real scene and measures how long each stays out, against the
// delay its own component reports. Retiming an effect therefore doesn't break the test.
TEST_F(MPoolStartUp, TheMainSceneWarmsUpItsAuthoredEffectsAndEachReturnsInItsTime) {
    // Switches from the test assets to the game's own before the scene is loaded; the last line of
    // the test switches back.
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    RunFrames(3);
    MPool* manager = Managers::Resolve<MPool>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->MainPool(), nullptr);
    EXPECT_EQ(Engine::ObjectPool::Find("MainPool"), manager->MainPool());
    for (const char* path :
         {"templates/effects/EnemyExplosion.template.json", "templates/effects/HitSpark.template.json"}) {
        auto* fx = Engine::AssetDatabase::Load<GameObject>(path);
        ASSERT_NE(fx, nullptr) << path;
        EXPECT_EQ(manager->MainPool()->DespawnedCount(*fx), 1) << path << " was warmed up";
        Transform* t = manager->Spawn(fx, Vector3(0, 1, 0), NO_ROTATION);
        ASSERT_NE(t, nullptr) << path;
        float expected =
            t->GetGameObject().GetComponent<Tarnwick::Utilities::PoolParticleReturner>()->ReturnDelay();
        EXPECT_GT(expected, 0.1f) << path;
        int frames = 0;
        // The limit of 600 frames, 10 s, ends the loop for an effect that never returns, and the
        // check below then fails.
        while (manager->MainPool()->IsSpawned(t->GetGameObject()) && frames < 600) {
            RunFrames(1);
            ++frames;
        }
        // Frames are converted to seconds with a tolerance of two frames. A delay of 0.4 s, for
        // example, is 24 frames, give or take two.
        EXPECT_NEAR(frames / 60.0f, expected, 2.0f / 60.0f) << path;
    }
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, "ObjectPool"), 0);
    Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
}

}  // namespace
