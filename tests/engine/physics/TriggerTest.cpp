/*
 * Checks which enter, stay and exit events trigger colliders raise, and for whom. TriggerRecorder
 * notes the events its object receives by name, while Zone and FlyingBall set up a ball that
 * crosses a volume at a known speed. Since that ball moves 0.1 m per step, the step counts decide
 * whether it is before, inside or past the zone when the records are read. Recorders are attached
 * before the first RunSteps so that they see the whole crossing.
 */
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Observable.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {

// Records the trigger events its object receives, by the other collider's object name.
class TriggerRecorder : public Behaviour, public ITriggerHandler {
    ENGINE_OBJECT(TriggerRecorder, Behaviour)
public:
    // Names are stored instead of pointers, so the records stay readable after the other object is
    // destroyed.
    std::vector<std::string> enters, exits;
    int stays = 0;
    bool destroyOtherOnEnter = false;

    void OnTriggerEnter(Collider& other) override {
        // The name is taken before the object may be destroyed on the next line.
        enters.push_back(other.GetGameObject().GetName());
        if (destroyOtherOnEnter) Object::Destroy(&other.GetGameObject());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.GetGameObject().GetName()); }
};
ENGINE_REGISTER(TriggerRecorder, t) {}

}  // namespace PhysicsTests

namespace {

using PhysicsTests::TriggerRecorder;

class TriggerTest : public PhysicsFixture {
protected:
    // A ball flying along +x at 5 m/s from x = -3, without gravity.
    GameObject* FlyingBall(const char* name = "Ball", int layer = 0) {
        GameObject* go = Make(name, {-3, 1, 0}, layer);
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        // Starting at x = -3 with radius 0.25, the ball overlaps a 1 m zone from x = -0.75 to
        // 0.75, which is about 15 steps starting near step 23.
        rb->SetVelocity({5, 0, 0});
        return go;
    }
    // A trigger volume 1 m wide around x = 0.
    BoxCollider* Zone(int layer = 0) {
        BoxCollider* zone = StaticBox("Zone", {0, 1, 0}, {1, 2, 2}, layer);
        // Without this flag the box would be a solid wall and stop the ball.
        zone->SetTrigger(true);
        return zone;
    }
};

TEST_F(TriggerTest, ABodyPassingThroughAZoneEntersAndExitsOnceOnBothSides) {
    BoxCollider* zone = Zone();
    auto* zoneEvents = zone->GetGameObject().AddComponent<TriggerRecorder>();
    GameObject* ball = FlyingBall();
    auto* ballEvents = ball->AddComponent<TriggerRecorder>();
    // Declared before the subscriptions, so it is destroyed after them; the handlers write to it
    // by reference.
    std::vector<std::string> streamed;
    CompositeDisposable subscriptions;
    subscriptions.Add(zone->OnTriggerEnterAsObservable().Subscribe(
        [&](Collider* other) { streamed.push_back("enter " + other->GetGameObject().GetName()); }));
    subscriptions.Add(zone->OnTriggerExitAsObservable().Subscribe(
        [&](Collider* other) { streamed.push_back("exit " + other->GetGameObject().GetName()); }));

    RunSteps(30);  // 0.6 s: ball from x = -3 to 0, still inside
    // Handlers on the zone's object hear of the ball, and those on the ball hear of the zone, so
    // each side is checked for the other's name.
    EXPECT_EQ(zoneEvents->enters, std::vector<std::string>{"Ball"});
    EXPECT_TRUE(zoneEvents->exits.empty());
    EXPECT_GT(zoneEvents->stays, 0);
    RunSteps(60);  // through and out the other side
    EXPECT_EQ(zoneEvents->enters, std::vector<std::string>{"Ball"});
    EXPECT_EQ(zoneEvents->exits, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballEvents->enters, std::vector<std::string>{"Zone"});
    EXPECT_EQ(ballEvents->exits, std::vector<std::string>{"Zone"});
    EXPECT_EQ(streamed, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    // The trigger did not stop or deflect the ball.
    EXPECT_NEAR(ball->GetTransform().GetPosition().x, -3 + 5 * 90 * STEP, 1e-3f);
}

TEST_F(TriggerTest, AMovingTriggerBodyReportsTheStaticWallItPassesOnce) {
    StaticBox("Wall", {0, 1, 0}, {0.5f, 2, 2});
    GameObject* bullet = Make("Bullet", {-3, 1, 0});
    auto* sphere = bullet->AddComponent<SphereCollider>();
    sphere->SetRadius(0.1f);
    // The trigger is on the moving body this time and the wall is an ordinary collider, so the
    // events must come from this pairing too.
    sphere->SetTrigger(true);
    auto* rb = bullet->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({10, 0, 0});
    auto* events = bullet->AddComponent<TriggerRecorder>();
    // At 0.2 m per step the bullet overlaps the wall for only 0.7 m, or three to four steps. After
    // 60 steps it is near x = 9, so it must have entered and left exactly once without being
    // stopped.
    RunSteps(60);
    EXPECT_EQ(events->enters, std::vector<std::string>{"Wall"});
    EXPECT_EQ(events->exits, std::vector<std::string>{"Wall"});
    EXPECT_GT(bullet->GetTransform().GetPosition().x, 5.0f);
}

TEST_F(TriggerTest, ATriggerOnAChildReachesTheBodysObjectToo) {
    Zone();
    GameObject* hero = FlyingBall("Hero");
    // The sensor gets no Rigidbody of its own, so its collider belongs to the hero's body.
    GameObject* sensor = GameObject::Create("Sensor", &hero->GetTransform());
    sensor->GetTransform().SetLocalPosition({0, 0, 0});
    auto* sensorSphere = sensor->AddComponent<SphereCollider>();
    sensorSphere->SetTrigger(true);
    // The recorder sits on the hero and not on the sensor: events of a child's collider must be
    // delivered to the object that holds the body.
    auto* heroEvents = hero->AddComponent<TriggerRecorder>();
    RunSteps(30);
    // The hero's own sphere and its child's sensor both entered.
    EXPECT_EQ(heroEvents->enters.size(), 2u);
    EXPECT_EQ(sensorSphere->GetAttachedRigidbody(), hero->GetComponent<Rigidbody>());
}

// Setups in which a ball crosses a zone and must raise no events.
struct SilentCase {
    const char* name;
    // A plain function pointer, so the cases can use only lambdas without captures. It runs once
    // both objects exist and before the first step.
    void (*setUp)(BoxCollider& zone, GameObject& ball);
};
class SilentTriggers : public TriggerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentTriggers, RaiseNothing) {
    // Separate layers for zone and ball, so one case can switch off this pair without touching
    // layer 0.
    BoxCollider* zone = Zone(8);
    auto* events = zone->GetGameObject().AddComponent<TriggerRecorder>();
    GameObject* ball = FlyingBall("Ball", 9);
    GetParam().setUp(*zone, *ball);
    // Long enough for the ball to cross the zone completely if nothing held it back, so empty
    // records mean silence and not a ball that has yet to arrive.
    RunSteps(90);
    EXPECT_TRUE(events->enters.empty());
    EXPECT_TRUE(events->exits.empty());
    EXPECT_EQ(events->stays, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentTriggers,
    ::testing::Values(
        SilentCase{"IgnoredLayerPair",
                   [](BoxCollider&, GameObject&) { Physics::IgnoreLayerCollision(8, 9); }},
        SilentCase{"DisabledZone", [](BoxCollider& zone, GameObject&) { zone.SetEnabled(false); }},
        SilentCase{"InactiveBall", [](BoxCollider&, GameObject& ball) { ball.SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, DestroyingTheOtherObjectOnEnterEndsThePairWithoutAnExit) {
    BoxCollider* zone = Zone();
    auto* events = zone->GetGameObject().AddComponent<TriggerRecorder>();
    events->destroyOtherOnEnter = true;
    GameObject* ball = FlyingBall();
    // The Ref turns false once its object is destroyed, whereas the raw pointer must not be used
    // after the steps.
    Ref<GameObject> ballRef(ball);
    RunSteps(90);
    EXPECT_FALSE(ballRef);
    EXPECT_EQ(events->enters, std::vector<std::string>{"Ball"});
    // Destruction removes the pair without reporting it as a departure, so code that counts
    // occupants can't rely on a matching exit.
    EXPECT_TRUE(events->exits.empty());
}

TEST_F(TriggerTest, AZoneMovedOverAStillBodyByItsTransformEntersIt) {
    BoxCollider* zone = Zone();
    auto* events = zone->GetGameObject().AddComponent<TriggerRecorder>();
    GameObject* ball = Make("Ball", {5, 1, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    RunSteps(2);
    // The zone ends at x = 0.5 and the ball begins at 4.75, so nothing overlaps yet.
    EXPECT_TRUE(events->enters.empty());
    // Neither object has a velocity; the overlap comes from the transform change alone and must
    // still be noticed by the next steps.
    zone->GetTransform().SetPosition({5, 1, 0});
    RunSteps(2);
    EXPECT_EQ(events->enters, std::vector<std::string>{"Ball"});
}

TEST_F(TriggerTest, StreamsCompleteWhenTheColliderIsDestroyed) {
    BoxCollider* zone = Zone();
    bool completed = false;
    // The second callback runs on completion, which tells subscribers that no more events will
    // follow.
    auto subscription =
        zone->OnTriggerEnterAsObservable().Subscribe([](Collider*) {}, [&] { completed = true; });
    Object::Destroy(&zone->GetGameObject());
    // Completion is checked after a step, so it need not happen inside Destroy itself.
    RunSteps(1);
    EXPECT_TRUE(completed);
}

}  // namespace
