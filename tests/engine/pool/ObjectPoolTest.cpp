/*
 * Checks the life of pooled objects: spawning, despawning at once or after a delay, reuse,
 * prewarming and destruction from outside. The fixture keeps a template outside the scene, and the
 * pool clones it or hands out an earlier clone. PooledProbe, a component of the template, writes
 * its callbacks into a journal owned by the fixture, so tests can compare their order and clear it
 * before the part they care about. Counts are kept per template, which is why it is passed to the
 * count queries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Time.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Frame length for the timing tests, so a delay can be counted in frames: 0.5 s is 30 frames.
constexpr float DT = 1.0f / 60.0f;

// Records its lifecycle into a shared journal and resets its own state on spawn.
class PooledProbe : public Behaviour, public IPoolable {
    ENGINE_OBJECT_TEMPLATE(PooledProbe, Behaviour)
public:
    // Static because the pool creates the probes itself, and Awake already writes before a test
    // could reach the new instance. Null means nothing is recorded.
    static inline std::vector<std::string>* journal = nullptr;
    int health = 0;
    // Place and parent are captured inside OnEnable, so a test can tell whether the instance was
    // placed before or after it was activated.
    Vector3 positionAtEnable{0, 0, 0};
    Transform* parentAtEnable = nullptr;
    int enables = 0;

    void OnSpawned() override {
        // Awake runs once in an instance's life, so state that must be new for each spawn is reset
        // here.
        health = 100;
        Write("spawned");
    }
    void OnDespawned() override { Write("despawned"); }

protected:
    void Awake() override { Write("awake"); }
    void OnEnable() override {
        ++enables;
        positionAtEnable = GetTransform().GetPosition();
        parentAtEnable = GetTransform().GetParent();
        Write("enable");
    }
    void OnDisable() override { Write("disable"); }

private:
    void Write(const char* what) {
        // The suffix tells whether the object was active in the hierarchy at that moment:
        // "despawned+" ran before deactivation and "disable-" after it.
        if (journal)
            journal->push_back(std::string(what) + (GetGameObject().IsActiveInHierarchy() ? "+" : "-"));
    }
};

class ObjectPoolTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PooledProbe::journal = &journal;
        prefab = std::make_unique<GameObject>("Bullet");  // a template: never in a scene
        prefab->GetTransform().SetLocalPosition({0, 1, 0});
        prefab->GetTransform().SetLocalScale({2, 2, 2});
        // The template stays outside the scene, so its own probe writes nothing and the journal
        // holds entries of instances only.
        prefab->AddComponent<PooledProbe>();
        GameObject* poolObject = GameObject::Create("Bullets");
        // Away from the origin, so an instance that kept the pool's offset would show up at x = 50
        // and not at its expected place.
        poolObject->GetTransform().SetPosition({50, 0, 0});
        pool = poolObject->AddComponent<ObjectPool>();
        world = GameObject::Create("World");
    }
    void TearDown() override {
        // The pointer is static and would dangle once the fixture and its journal are gone.
        PooledProbe::journal = nullptr;
        EngineFixture::TearDown();
    }
    // Rounds to whole frames: 0.45 s becomes 27 frames and 0.1 s becomes 6.
    void Run(float seconds) { RunFrames(int(std::lround(seconds / DT)), DT); }
    // Dereferences without a check, so it may be used only on instances of a template that carries
    // a probe.
    PooledProbe& Probe(Transform* t) { return *t->GetGameObject().GetComponent<PooledProbe>(); }

    std::vector<std::string> journal;
    std::unique_ptr<GameObject> prefab;
    ObjectPool* pool = nullptr;
    GameObject* world = nullptr;
};

TEST_F(ObjectPoolTest, SpawnPlacesBeforeActivatingSoHandlersSeeTheFinalPlace) {
    Transform* t = pool->Spawn(*prefab, Vector3(3, 4, 5), Math::Euler({0, 90, 0}), &world->GetTransform());
    ASSERT_NE(t, nullptr);
    PooledProbe& p = Probe(t);
    // The handlers run during Spawn itself, with the object already active, and the spawned
    // notification comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake+", "enable+", "spawned+"}));
    EXPECT_EQ(p.positionAtEnable, Vector3(3, 4, 5));
    EXPECT_EQ(p.parentAtEnable, &world->GetTransform());
    EXPECT_NEAR(Math::ToEuler(t->GetRotation()).y, 90.0f, 1e-3f);
    EXPECT_EQ(t->GetLocalScale(), Vector3(2, 2, 2)) << "the template's scale";
    EXPECT_EQ(p.health, 100);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject()));
}

TEST_F(ObjectPoolTest, SpawnFormsPlaceTheInstance) {
    struct Case {
        const char* name;
        std::function<Transform*()> spawn;
        Transform* parent;
        Vector3 position;
    };
    Transform& w = world->GetTransform();
    // Moving the parent separates local from world placement. The template pose is local, so under
    // this parent (0, 1, 0) becomes (10, 1, 0), while an explicit pose is in world space and stays
    // (1, 2, 3).
    w.SetPosition({10, 0, 0});
    Case cases[] = {
        {"template pose at the root", [&] { return pool->Spawn(*prefab); }, nullptr, {0, 1, 0}},
        {"template pose under a parent", [&] { return pool->Spawn(*prefab, &w); }, &w, {10, 1, 0}},
        {"world pose at the root",
         [&] { return pool->Spawn(*prefab, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0)); },
         nullptr,
         {1, 2, 3}},
        {"world pose under a parent",
         [&] { return pool->Spawn(*prefab, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0), &w); },
         &w,
         {1, 2, 3}},
        {"template given as transform",
         [&] { return pool->Spawn(prefab->GetTransform(), &w); },
         &w,
         {10, 1, 0}},
    };
    for (auto& c : cases) {
        Transform* t = c.spawn();
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->GetParent(), c.parent) << c.name;
        EXPECT_NEAR(glm::length(t->GetPosition() - c.position), 0.0f, 1e-4f) << c.name;
        EXPECT_EQ(Probe(t).positionAtEnable, t->GetPosition()) << c.name;
        // Giving the instance back lets the next form reuse it, so wrong leftovers from one form
        // would show in the next.
        pool->Despawn(t);
    }
    EXPECT_EQ(pool->DespawnedCount(*prefab), 1) << "every form reused the one instance";
}

TEST_F(ObjectPoolTest, ReuseKeepsIdentityAndRunsEnabledHandlersAtEverySpawn) {
    Transform* first = pool->Spawn(*prefab);
    GameObject* object = &first->GetGameObject();
    int id = object->GetInstanceID();
    Ref<GameObject> handle(object);
    // Leaves a used value behind, which the next spawn must replace with 100.
    Probe(first).health = 3;

    pool->Despawn(first);
    EXPECT_FALSE(object->IsActiveSelf());
    // Despawned instances are kept as inactive children of the pool.
    EXPECT_EQ(first->GetParent(), &pool->GetTransform()) << "despawned under the pool";
    journal.clear();

    Transform* second = pool->Spawn(*prefab, Vector3(7, 0, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(second, first);
    EXPECT_EQ(object->GetInstanceID(), id);
    EXPECT_TRUE(handle) << "handles stay valid across reuse";
    EXPECT_EQ(journal, (std::vector<std::string>{"enable+", "spawned+"})) << "no second Awake";
    EXPECT_EQ(Probe(second).enables, 2);
    EXPECT_EQ(Probe(second).health, 100) << "state reset by the spawned notification";
    EXPECT_EQ(Probe(second).positionAtEnable, Vector3(7, 0, 0));
}

TEST_F(ObjectPoolTest, DespawnNotifiesThenDeactivatesUnderThePoolAtOnce) {
    Transform* t = pool->Spawn(*prefab, &world->GetTransform());
    journal.clear();
    // The component stands for its whole object, so the object is returned and not just the probe.
    pool->Despawn(t->GetGameObject().GetComponent<PooledProbe>());  // by component
    // The notification comes while the instance is still active, and OnDisable follows after
    // deactivation.
    EXPECT_EQ(journal, (std::vector<std::string>{"despawned+", "disable-"}));
    EXPECT_FALSE(t->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(t->GetParent(), &pool->GetTransform());
    EXPECT_FALSE(pool->IsSpawned(t->GetGameObject()));
}

TEST_F(ObjectPoolTest, DoubleDespawnIsANoOpWithOneWarning) {
    Transform* t = pool->Spawn(*prefab);
    pool->Despawn(t);
    journal.clear();
    pool->Despawn(&t->GetGameObject());
    // The second call must not notify the handlers again or list the instance twice; a duplicate
    // entry could be handed out to two callers.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(LogSink().Count(LogLevel::Warning, "already despawned"), 1);
    EXPECT_EQ(pool->DespawnedCount(*prefab), 1);
}

TEST_F(ObjectPoolTest, ForeignObjectsAreLeftAlone) {
    GameObject* stranger = GameObject::Create("Stranger", &world->GetTransform());
    pool->Despawn(stranger);
    // An object the pool didn't create is neither deactivated nor moved under the pool; the call
    // only logs an error.
    EXPECT_TRUE(stranger->IsActiveInHierarchy());
    EXPECT_EQ(stranger->GetTransform().GetParent(), &world->GetTransform());
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "was not spawned by this pool"), 1);
}

TEST_F(ObjectPoolTest, DelayedDespawnWaitsScaledTimeOnTheMainThread) {
    Transform* t = pool->Spawn(*prefab);
    pool->Despawn(t, 0.5f);
    // 27 of the 30 frames needed.
    Run(0.45f);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject()));
    Time::SetTimeScale(0.0f);
    // Sixty frames pass at time scale zero and must add nothing to the delay.
    Run(1.0f);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject())) << "scaled time stands still";
    Time::SetTimeScale(1.0f);
    // Six more frames make 33 in scaled time, or 0.55 s, which is past the delay.
    Run(0.1f);
    EXPECT_FALSE(pool->IsSpawned(t->GetGameObject()));
}

TEST_F(ObjectPoolTest, TinyDelayStillWaitsForALaterFrame) {
    Transform* t = pool->Spawn(*prefab);
    // Very small but still positive, so it counts as a delay and must not despawn within this
    // call.
    pool->Despawn(t, 1e-7f);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject()));
    RunFrames(1, DT);
    EXPECT_FALSE(pool->IsSpawned(t->GetGameObject()));
}

TEST_F(ObjectPoolTest, DelayedDespawnIsCancelledByAnEarlierDespawnAndRespawn) {
    Transform* t = pool->Spawn(*prefab);
    pool->Despawn(t, 0.5f);
    // The immediate despawn has to cancel the timer as well. The same object is spawned again
    // below, so a timer tied only to the object would end its new life half a second later.
    pool->Despawn(t);
    Transform* again = pool->Spawn(*prefab);
    ASSERT_EQ(again, t);
    journal.clear();
    Run(1.0f);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject())) << "the old timer must not despawn the new life";
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(LogSink().Count(LogLevel::Warning), 0);
}

TEST_F(ObjectPoolTest, ANewerDelayedDespawnReplacesThePendingOne) {
    Transform* t = pool->Spawn(*prefab);
    pool->Despawn(t, 0.2f);
    pool->Despawn(t, 1.0f);
    // The first delay of 0.2 s is long past; had it survived, the instance would be gone by now.
    Run(0.5f);
    EXPECT_TRUE(pool->IsSpawned(t->GetGameObject()));
    // 1.1 s in total, just beyond the second delay.
    Run(0.6f);
    EXPECT_FALSE(pool->IsSpawned(t->GetGameObject()));
    EXPECT_EQ(LogSink().Count(LogLevel::Warning), 0) << "despawned once";
}

TEST_F(ObjectPoolTest, PendingDelayedDespawnsDieWithThePoolOrTheInstance) {
    Transform* a = pool->Spawn(*prefab);
    Transform* b = pool->Spawn(*prefab);
    // A Ref, so the test can ask whether the object still exists after the pool is destroyed.
    // Spawned without a parent, it isn't a child of the pool and doesn't go down with it.
    Ref<GameObject> survivor(&a->GetGameObject());
    pool->Despawn(a, 0.1f);
    pool->Despawn(b, 0.1f);
    // One timer loses its instance and both lose their pool before either is due, and neither may
    // touch what is gone.
    Object::Destroy(&b->GetGameObject());
    Object::Destroy(&pool->GetGameObject());
    Run(0.5f);
    ASSERT_TRUE(survivor);
    EXPECT_TRUE(survivor->IsActiveInHierarchy()) << "no pool left to take it back";
    EXPECT_EQ(LogSink().Count(LogLevel::Error), 0);
}

TEST_F(ObjectPoolTest, InstancesDestroyedElsewhereLeaveThePool) {
    Transform* a = pool->Spawn(*prefab);
    Transform* b = pool->Spawn(*prefab);
    // One instance is in use and the other waits in the pool, so both of the pool's counts are put
    // to the test.
    pool->Despawn(b);
    Object::Destroy(&a->GetGameObject());
    Object::Destroy(&b->GetGameObject());
    RunFrames(1, DT);
    EXPECT_EQ(pool->SpawnedCount(*prefab), 0);
    EXPECT_EQ(pool->DespawnedCount(*prefab), 0);
    // The pool must make a new instance here and not return one of the two destroyed ones.
    Transform* fresh = pool->Spawn(*prefab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetGameObject().IsActiveInHierarchy());
}

TEST_F(ObjectPoolTest, ManyInstancesDestroyedElsewhereAreNeverHandedOutAgain) {
    pool->Prewarm(*prefab, 150);
    std::vector<Transform*> spawned;
    for (int i = 0; i < 100; ++i)
        spawned.push_back(pool->Spawn(*prefab));
    // Leaves 50 instances spawned and 100 waiting: 50 never used and 50 returned.
    for (int i = 0; i < 50; ++i)
        pool->Despawn(spawned[size_t(i)]);
    // Handles are gathered before anything is destroyed, because destroying objects while walking
    // the pool's children could change the list under the loop. The 50 returned instances are
    // listed twice, as spawned ones and as children.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* t : spawned)
        doomed.emplace_back(&t->GetGameObject());
    for (auto& child : pool->GetGameObject().Children())
        doomed.emplace_back(child.get());
    // Get gives null for an object that is already gone, which covers the duplicates.
    for (auto& d : doomed)
        if (GameObject* go = d.Get()) Object::Destroy(go);
    RunFrames(1);
    journal.clear();
    // 120 is more than the 100 that were waiting, so a stale entry left anywhere in that list
    // would be handed out.
    for (int i = 0; i < 120; ++i) {
        Transform* t = pool->Spawn(*prefab);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->GetGameObject().IsActiveInHierarchy());
    }
    EXPECT_EQ(pool->SpawnedCount(*prefab), 120);
    EXPECT_EQ(pool->DespawnedCount(*prefab), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "awake+"), 120) << "every one a fresh instance";
}

TEST_F(ObjectPoolTest, PrewarmMakesInactiveInstancesWithoutRunningHandlers) {
    pool->Prewarm(*prefab, 3);
    // Prewarmed instances have not even run Awake; that waits for their first spawn.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(pool->DespawnedCount(*prefab), 3);
    // Three already exist and two are asked for, so nothing is added.
    pool->Prewarm(*prefab, 2);
    EXPECT_EQ(pool->DespawnedCount(*prefab), 3) << "counts are totals, not additions";
    pool->Spawn(*prefab);
    pool->Spawn(*prefab);
    EXPECT_EQ(pool->SpawnedCount(*prefab), 2);
    // Both spawns took prewarmed instances, leaving one of the three.
    EXPECT_EQ(pool->DespawnedCount(*prefab), 1);
}

TEST_F(ObjectPoolTest, PoolsAreFoundByNameAndOwner) {
    // A pool without a name of its own is found by the name of its object; SetPoolName below
    // overrides that.
    EXPECT_EQ(ObjectPool::Find("Bullets"), pool);
    EXPECT_EQ(ObjectPool::Find("Nope"), nullptr);
    Transform* t = pool->Spawn(*prefab);
    EXPECT_EQ(ObjectPool::OwnerOf(t->GetGameObject()), pool);
    auto* other = GameObject::Create("Effects")->AddComponent<ObjectPool>();
    other->SetPoolName("FX");
    EXPECT_EQ(ObjectPool::Find("FX"), other);
    Object::Destroy(&other->GetGameObject());
    // The lookup is repeated after a frame, by which time the destroyed pool must have left the
    // registry.
    RunFrames(1, DT);
    EXPECT_EQ(ObjectPool::Find("FX"), nullptr);
}

// Despawns itself from its own spawned notification (an effect that ends at once).
class SelfDespawner : public Behaviour, public IPoolable {
    ENGINE_OBJECT_TEMPLATE(SelfDespawner, Behaviour)
public:
    // Static because the instance under test doesn't exist until Spawn creates it, and its
    // callback runs before Spawn returns.
    static inline bool despawnOnSpawn = false;
    int despawns = 0;
    void OnSpawned() override {
        // Needs the pool to have recorded the instance as its own before it sends the
        // notification; otherwise there would be no owner to call.
        if (despawnOnSpawn) ObjectPool::OwnerOf(GetGameObject())->Despawn(&GetGameObject());
    }
    void OnDespawned() override { ++despawns; }
};

TEST_F(ObjectPoolTest, AnInstanceThatDespawnsItselfWhileSpawningEndsDespawned) {
    prefab->AddComponent<SelfDespawner>();
    SelfDespawner::despawnOnSpawn = true;
    Transform* t = pool->Spawn(*prefab, &world->GetTransform());
    // Switched off before the first assertion, so a failing ASSERT can't leave it on for later
    // tests, and so the second spawn below stays active.
    SelfDespawner::despawnOnSpawn = false;
    // Spawn still returns the instance although it is already back in the pool, so a caller can't
    // take a non-null result to mean it is active.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetParent(), &pool->GetTransform());
    EXPECT_FALSE(t->GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(pool->IsSpawned(t->GetGameObject()));
    // Exactly one notification: Spawn must not go on to despawn or activate the instance after the
    // callback has returned it.
    EXPECT_EQ(t->GetGameObject().GetComponent<SelfDespawner>()->despawns, 1);
    Transform* again = pool->Spawn(*prefab);
    EXPECT_EQ(again, t) << "the pool still offers it";
    EXPECT_TRUE(again->GetGameObject().IsActiveInHierarchy());
}

}  // namespace

// Each test's Application has its own pools.
TEST(ObjectPoolPerApplication, RegistryStartsEmptyInEachApplication) {
    for (int i = 0; i < 3; ++i) {
        // Destroyed at the end of each round, so the pool made in one round must not be found at
        // the start of the next.
        Application app;
        EXPECT_EQ(ObjectPool::Find("Bullets"), nullptr);
        GameObject::Create("Bullets")->AddComponent<ObjectPool>();
        EXPECT_NE(ObjectPool::Find("Bullets"), nullptr);
        app.Step(DT);
    }
}
