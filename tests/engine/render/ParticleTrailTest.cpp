// Particle systems and trails in a headless application: emission, stopping with children,
// simulation space, expiry.
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

namespace {

using Engine::GameObject;
using Engine::ParticleStopBehavior;
using Engine::ParticleSystem;
using Engine::TrailRenderer;
using Engine::Vector3;

class ParticleTest : public EngineFixture {
protected:
    // A one-second burst of `burst` particles living `life` seconds, no continuous emission.
    ParticleSystem* MakeBurst(GameObject* go, int burst, float life, bool playOnAwake = true) {
        // Activation is what starts play on awake, so the object is off while the system is set
        // up. Otherwise it could start before its burst, rate and lifetime are in place.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(playOnAwake);
        ps->SetBurstCount(burst);
        // With no continuous rate the burst is the only source, which lets the tests expect exact
        // counts.
        ps->SetRateOverTime(0);
        ps->SetDuration(1.0f);
        ps->SetLooping(false);
        // Equal bounds leave no spread, so all particles of a burst expire together.
        ps->SetStartLifetime(life, life);
        ps->SetStartSpeed(1, 1);
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleTest, PlaysOnActivationAndBurstsOnTheFirstFrame) {
    GameObject* go = GameObject::Create("Burst");
    ParticleSystem* ps = MakeBurst(go, 12, 0.5f);
    EXPECT_TRUE(ps->IsPlaying());
    // Activation only starts the system; particles appear when a frame advances it.
    EXPECT_EQ(ps->ParticleCount(), 0);
    RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 12);
    RunFrames(70);  // past the lifetime and the one-second cycle
    EXPECT_EQ(ps->ParticleCount(), 0);
    // The two ends differ: the particles die after 0.5 s, but the cycle runs for its full second.
    // The system stops playing at the end of the cycle and is alive no longer once no particles
    // remain either.
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

// The pool's warm-up and respawns rely on play-on-activate, every time.
TEST_F(ParticleTest, ReactivatingPlaysAgainFromAClearStart) {
    GameObject* go = GameObject::Create("Burst");
    // A life of 10 s far outlasts the test, so a count of zero can only come from deactivation.
    ParticleSystem* ps = MakeBurst(go, 5, 10.0f);
    RunFrames(2);
    EXPECT_EQ(ps->ParticleCount(), 5);
    go->SetActive(false);
    // No frame has run since SetActive, so the particles are dropped at once.
    EXPECT_EQ(ps->ParticleCount(), 0);
    go->SetActive(true);
    RunFrames(1);
    // Five and not ten: the burst fires again and nothing is left from the first activation.
    EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST_F(ParticleTest, WithoutPlayOnAwakeNothingEmitsUntilPlay) {
    GameObject* go = GameObject::Create("Burst");
    ParticleSystem* ps = MakeBurst(go, 5, 10.0f, false);
    RunFrames(3);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // The three frames before this did not use up the burst; it comes on the first frame after
    // Play.
    ps->Play();
    RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 5);
}

struct StopCase {
    const char* name;
    ParticleStopBehavior behavior;
    // Whether the child's living particles outlast the stop, which also decides whether it still
    // counts as alive.
    bool childKeepsParticles;
};

class ParticleStopTest : public ParticleTest, public ::testing::WithParamInterface<StopCase> {};

// Stop acts on the child systems too: both stop emitting; only the clearing kind empties them.
TEST_P(ParticleStopTest, StopReachesTheChildren) {
    GameObject* root = GameObject::Create("Effect");
    // The child hangs on the root's transform, and Stop reaches its system through that hierarchy.
    GameObject* child = GameObject::Create("Sparks", &root->GetTransform());
    ParticleSystem* parent = MakeBurst(root, 3, 10.0f);
    ParticleSystem* sparks = MakeBurst(child, 4, 10.0f);
    // Looping systems do not end by themselves, so only Stop can end play here.
    parent->SetLooping(true);
    sparks->SetLooping(true);
    sparks->SetRateOverTime(30);
    RunFrames(3);
    // More than the burst of 4 shows that continuous emission was running too. At 1/60 s a frame,
    // three frames at a rate of 30 give 1.5 particles, enough for one more.
    ASSERT_GT(sparks->ParticleCount(), 4);
    parent->Stop(true, GetParam().behavior);
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_FALSE(sparks->IsEmitting());
    int left = sparks->ParticleCount();
    // At 1/60 s a frame this is half a second, in which a system still emitting at 30 a second
    // would add about 15 particles. None expire within their 10 s, so a kept count must match
    // exactly.
    RunFrames(30);
    EXPECT_EQ(sparks->ParticleCount(), GetParam().childKeepsParticles ? left : 0);
    EXPECT_EQ(sparks->IsAlive(), GetParam().childKeepsParticles);
}

INSTANTIATE_TEST_SUITE_P(Behaviors, ParticleStopTest,
                         ::testing::Values(StopCase{"StopEmitting", ParticleStopBehavior::StopEmitting, true},
                                           StopCase{"StopEmittingAndClear",
                                                    ParticleStopBehavior::StopEmittingAndClear, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, PlayWithoutChildrenLeavesThemAlone) {
    GameObject* root = GameObject::Create("Effect");
    GameObject* child = GameObject::Create("Sparks", &root->GetTransform());
    ParticleSystem* parent = MakeBurst(root, 3, 10.0f, false);
    ParticleSystem* sparks = MakeBurst(child, 4, 10.0f, false);
    // False limits Play to this system. The call without arguments further down includes the
    // children.
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(sparks->IsPlaying());
    parent->Play();
    EXPECT_TRUE(sparks->IsPlaying());
}

struct SpaceCase {
    const char* name;
    Engine::ParticleSimulationSpace space;
    // Whether a living particle is carried along when the emitter moves.
    bool followsEmitter;
};

class ParticleSpaceTest : public ParticleTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpaceTest, MovingTheEmitterMovesOnlyLocalParticles) {
    GameObject* go = GameObject::Create("Burst");
    ParticleSystem* ps = MakeBurst(go, 1, 10.0f);
    // Set before the first frame, so the burst is already emitted in this space.
    ps->SetSimulationSpace(GetParam().space);
    // Without speed of its own, a particle can change place only by following the emitter.
    ps->SetStartSpeed(0, 0);
    RunFrames(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    Vector3 before = ps->ParticleWorldPosition(ps->Particles()[0]);
    go->GetTransform().SetPosition({10, 0, 0});
    RunFrames(1);
    Vector3 after = ps->ParticleWorldPosition(ps->Particles()[0]);
    // The emitter moves 10 units along x: a local particle moves the same 10, a world one stays
    // put.
    EXPECT_NEAR(glm::length(after - before), GetParam().followsEmitter ? 10.0f : 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpaceTest,
                         ::testing::Values(SpaceCase{"World", Engine::ParticleSimulationSpace::World, false},
                                           SpaceCase{"Local", Engine::ParticleSimulationSpace::Local, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, LoopingBurstsEveryCycleAndRespectsTheCap) {
    GameObject* go = GameObject::Create("Fountain");
    // Particles live 100 s, longer than the whole run, so bursts add up and only the cap can hold
    // the count down.
    ParticleSystem* ps = MakeBurst(go, 400, 100.0f);
    ps->SetLooping(true);
    RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 400);
    RunFrames(65);  // a new cycle after one second
    EXPECT_EQ(ps->ParticleCount(), 800);
    // At 1/60 s a frame, 196 frames make about 3.3 s, so bursts at 0, 1, 2 and 3 s would give 1600
    // particles without the cap.
    RunFrames(130);
    EXPECT_EQ(ps->ParticleCount(), ps->GetMaxParticles());
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheSimulation) {
    GameObject* go = GameObject::Create("Burst");
    ParticleSystem* ps = MakeBurst(go, 2, 0.2f);
    RunFrames(1);
    Engine::Time::SetTimeScale(0.0f);
    // Sixty frames would be about a second at normal speed, five times the 0.2 s lifetime, yet
    // both particles must remain because no scaled time passes.
    RunFrames(60);
    EXPECT_EQ(ps->ParticleCount(), 2);
    Engine::Time::SetTimeScale(1.0f);
    // About half a second of running time, well past the 0.2 s the particles have.
    RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

class TrailTest : public EngineFixture {
protected:
    TrailRenderer* MakeTrail(float time) {
        GameObject* go = GameObject::Create("Comet");
        auto* trail = go->AddComponent<TrailRenderer>();
        trail->SetTime(time);
        return trail;
    }
    // The object moves before each frame, so the point recorded in that frame lies at the new
    // place and the starting position is not recorded.
    void MoveAndStep(TrailRenderer* trail, Vector3 step, int frames) {
        for (int i = 0; i < frames; ++i) {
            trail->GetTransform().Translate(step);
            RunFrames(1);
        }
    }
};

TEST_F(TrailTest, RecordsMovementAndDropsPointsOlderThanItsTime) {
    TrailRenderer* trail = MakeTrail(0.5f);
    // At 1/60 s a frame, ten frames last about 0.17 s, less than the trail's 0.5 s, so no point
    // has expired yet.
    MoveAndStep(trail, {1, 0, 0}, 10);
    EXPECT_EQ(trail->PositionCount(), 10);  // one point after each frame's move
    RunFrames(40);  // standing still longer than the trail's time: only where it stands is left
    EXPECT_EQ(trail->PositionCount(), 1);
    std::vector<Engine::QuadVertex> quads;
    trail->BuildQuads({0, 0, -10}, {1, 0, 0}, {0, 1, 0}, quads);
    // A ribbon needs two points to span a quad, and only one is left.
    EXPECT_TRUE(quads.empty());
}

TEST_F(TrailTest, NotEmittingRecordsNothingAndClearEmpties) {
    TrailRenderer* trail = MakeTrail(10.0f);
    MoveAndStep(trail, {0, 0, 1}, 5);
    ASSERT_GT(trail->PositionCount(), 0);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    trail->SetEmitting(false);
    // The object keeps moving while emission is off, from z = 5 to z = 10, without leaving points.
    MoveAndStep(trail, {0, 0, 1}, 5);
    EXPECT_EQ(trail->PositionCount(), 0);
    trail->SetEmitting(true);
    MoveAndStep(trail, {0, 0, 1}, 2);
    EXPECT_EQ(trail->PositionCount(), 2);
    // Five moves, five unrecorded ones and one more put the first new point at 5 + 5 + 1 = 11.
    EXPECT_NEAR(trail->GetPosition(0).z, 11.0f, 1e-4f);  // no segment across the gap
}

// A pooled object must not drag a ribbon from where it was despawned.
TEST_F(TrailTest, ReenablingStartsAnEmptyTrail) {
    // Ten seconds is far longer than the test, so the old points cannot vanish by expiring;
    // re-enabling has to drop them.
    TrailRenderer* trail = MakeTrail(10.0f);
    MoveAndStep(trail, {1, 0, 0}, 5);
    trail->GetGameObject().SetActive(false);
    // The jump happens while the object is inactive, as when a pool places it anew.
    trail->GetTransform().SetPosition({100, 0, 0});
    trail->GetGameObject().SetActive(true);
    EXPECT_EQ(trail->PositionCount(), 0);
    RunFrames(1);
    ASSERT_EQ(trail->PositionCount(), 1);
    EXPECT_NEAR(trail->GetPosition(0).x, 100.0f, 1e-4f);
}

// The ribbon narrows from the object towards the old end and faces the camera.
TEST_F(TrailTest, QuadsNarrowTowardsTheOldEndAndFaceTheEye) {
    TrailRenderer* trail = MakeTrail(1.0f);
    trail->SetWidths(1.0f, 0.0f);
    // At 1/60 s a frame this is half a second, within the trail's one second, so the points reach
    // from x = 1 to x = 30. The eye at x = 15 looks at the ribbon from about its middle.
    MoveAndStep(trail, {1, 0, 0}, 30);
    std::vector<Engine::QuadVertex> quads;
    Vector3 eye{15, 0, -10};
    trail->BuildQuads(eye, {1, 0, 0}, {0, 1, 0}, quads);
    // Eight vertices are two quads, so the first and last quads compared below are different ones.
    ASSERT_GE(quads.size(), 8u);
    // Each quad has four vertices in a row. Corners 0 and 3 span the ribbon at the older edge, 1
    // and 2 at the newer one, and the quads run from old to new.
    auto width = [&](size_t q, int a, int b) {
        return glm::length(quads[q * 4 + size_t(a)].position - quads[q * 4 + size_t(b)].position);
    };
    size_t last = quads.size() / 4 - 1;
    EXPECT_LT(width(0, 0, 3), width(last, 1, 2));
    // Seen from the eye the side of each quad is across the line of sight (no edge-on ribbon).
    Vector3 side = quads[last * 4 + 2].position - quads[last * 4 + 1].position;
    // The trail runs along x, so a side without an x part lies straight across it. The newest edge
    // is used because it has the full width; towards the old end the width falls to zero and would
    // leave no direction to normalize.
    EXPECT_NEAR(glm::dot(glm::normalize(side), Vector3(1, 0, 0)), 0.0f, 1e-3f);
}

}  // namespace
