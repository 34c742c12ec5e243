/*
 * Drives heroes with scripted touches and compares what then stands on the board with the levels
 * in the stored squad. A test buys heroes into slots, carries one with the finger still down,
 * checks the hover, then releases and lets frames run until the outcome has settled. Results are
 * read from three places that have to agree: the components of the hero entities, the slots of
 * MData, where -1 is an empty slot, and the HeroMerged event. Waits are counted in frames at 60
 * per second, so the order of release, short wait and long wait decides which phase of a merge is
 * being looked at.
 */
#include "game/systems/ESHeroMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "framework/ui/UIM.h"
#include "game/components/CHero.h"
#include "game/components/CHeroView.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/CMergeable.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MMeta.h"
#include "game/ui/UIPTutorFinger.h"
#include "support/MainSceneFixture.h"

namespace {

using Ambrel::Core::ECS::Entity;
using Ambrel::Core::ManagersCore::Managers;
using Engine::Vector2;
using Engine::Vector3;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MMeta;
using Tarnwick::Components::CHero;
using Tarnwick::Components::CHeroView;
using Tarnwick::Components::CMergeable;
using Tarnwick::Components::CMergeHeroView;
using Tarnwick::Components::MergeHeroViewState;
using Tarnwick::Systems::ESHeroMerge;

// The main scene with an empty board; heroes are bought into given slots and placed by hand, and
// carried by scripted touches through the merge camera's touch relay. Heroes do not wander on
// their own here (a long pause), so where they stand is where the test put them.
class HeroMerge : public GameTests::MainSceneFixture {
protected:
    // A player past the first purchase: the merge window's buy hint is over, so the finger is the
    // first-merge hint's alone.
    void BeforeMainScene() override { Engine::Prefs::Main().SetInt("TutorialStepCompleted", 1); }
    // The base SetUp has to come first: the merge system is looked up among live objects and the
    // managers are resolved, so the scene must already stand. The checks on level and slot counts
    // stop a test early, before it would index a slot or level the config does not have.
    // Multi-touch is switched on for the tests that use two fingers.
    void SetUp() override {
        MainSceneFixture::SetUp();
        system = Engine::Object::FindObjectOfType<ESHeroMerge>();
        meta = Managers::Resolve<MMeta>();
        data = Managers::Resolve<MData>();
        ASSERT_TRUE(system && meta && data);
        system->MinMaxWalkDelayTime = {1000.0f, 1000.0f};
        const auto* p = Managers::Resolve<Tarnwick::AppManagers::MConfig>()->HeroProgression();
        ASSERT_NE(p, nullptr);
        levels = p->LevelCount();
        ASSERT_GE(levels, 2);
        // The tests buy into slots 0 to 2 and index them directly.
        ASSERT_GE(data->CurrentSquad.size(), 3u);
        App().SetMultiTouchEnabled(true);
    }

    // A merge hero of `level` in squad slot `slot`, standing at `at`, registered.
    Entity* Buy(int level, int slot, Vector3 at) {
        // The spawn call returns nothing that is used here, so the new hero is found afterwards by
        // its slot number. Only an active hero counts: one that was merged away is off the board,
        // and its slot can be bought again, as slot 1 is in the hint test.
        meta->SpawnMergeHeroWithID(level, slot);
        Entity* found = nullptr;
        for (CHero* h : CHero::GetAllComponents())
            if (h->OrderID == slot && h->GetGameObject().IsActiveInHierarchy()) found = h->GetEntity();
        EXPECT_NE(found, nullptr);
        if (!found) return nullptr;
        // Moving the hero after the spawn replaces the place the game chose for it. The two frames
        // then let it be registered before a touch looks for it.
        found->GetTransform().SetPosition(at);
        RunFrames(2);
        return found;
    }
    static int Level(const Entity* e) { return e->EComponent<CHero>()->Level.Value(); }
    static MergeHeroViewState State(const Entity* e) {
        return e->EComponent<CMergeHeroView>()->State.Value();
    }
    static Vector3 Root(const Entity* e) { return e->GetTransform().GetPosition(); }
    // The lift is read from the model's local height, separately from the ground position that
    // Root gives.
    static float ModelHeight(const Entity* e) {
        return e->EComponent<CHeroView>()->ModelParentTrans->GetLocalPosition().y;
    }
    static bool OnBoard(const Entity* e) { return e->GetGameObject().IsActiveInHierarchy(); }
    // A touch is aimed 0.6 above the ground point, so that it falls on the body and not at the
    // feet.
    Vector2 Body(Vector3 ground) const { return OnScreen(ground + Vector3(0, 0.6f, 0)); }

    using MainSceneFixture::Carry;
    // Without the using line above, this overload would hide the fixture's own Carry, which it
    // calls. The start point is read at the moment of the call, so the hero must not be moving.
    void Carry(int finger, const Entity* hero, Vector3 to) { Carry(finger, Root(hero), to); }
    // Returns a copy, so a snapshot taken inside a callback keeps the levels of that moment.
    std::vector<int> Slots() const {
        std::vector<int> s;
        for (const auto& v : data->CurrentSquad)
            s.push_back(v.Value());
        return s;
    }
    // Counts every error logged so far. Tests take the number before they act and compare it at
    // the end, so errors from loading the scene do not fail them.
    int Errors() { return LogSink().Count(Engine::LogLevel::Error); }
    static int MergeHeroesOnBoard() { return CMergeHeroView::GetAllComponents().Count(); }

    ESHeroMerge* system = nullptr;
    MMeta* meta = nullptr;
    MData* data = nullptr;
    int levels = 0;
};

// --- Release on another hero: merge or bump ---

struct DropCase {
    const char* name;
    int carried;  // level, or -1: the top level
    // Coded like carried: -1 is the top level.
    int target;
    bool merges;
};

class DropOnHero : public HeroMerge, public ::testing::WithParamInterface<DropCase> {};

// Each row is followed through three moments: held over the target, ten frames after the release,
// and seventy frames after it. The slots must not change before the merge itself, and a bump must
// leave both heroes as they were and free for another merge.
TEST_P(DropOnHero, EqualLevelsBelowTheTopMergeEverythingElseBumps) {
    const DropCase c = GetParam();
    // The top level is known only once the config is loaded, so the table holds -1 for it. With
    // ten levels, -1 becomes 9.
    const int carried = c.carried < 0 ? levels - 1 : c.carried;
    const int target = c.target < 0 ? levels - 1 : c.target;
    Entity* a = Buy(carried, 0, {-1.4f, 0, 0.8f});
    Entity* b = Buy(target, 1, {1.2f, 0, -0.6f});
    ASSERT_TRUE(a && b);
    const int errors = Errors();
    // The level is noted inside the callback, because after the event the same entity carries the
    // new level.
    std::vector<int> levelAtMerge;
    Engine::CompositeDisposable subs;
    Tarnwick::Events::HeroMerged
        .Subscribe([&](const Engine::Ref<Entity>& e) { levelAtMerge.push_back(Level(e.Get())); })
        .AddTo(subs);

    // Carry leaves the finger down, so the checks up to ReleaseTouch see the hero still in the
    // air.
    Carry(1, a, Root(b));
    EXPECT_EQ(State(a), MergeHeroViewState::Dangling);
    EXPECT_NEAR(ModelHeight(a), system->_maxHoverHeight, 1e-3f);
    EXPECT_EQ(system->LastEntitySelectedByHover(), b) << "the hero under the carried one is the target";
    EXPECT_EQ(Slots()[0], carried);
    EXPECT_EQ(Slots()[1], target);

    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(system->LastEntitySelectedByHover(), nullptr);
    // With the frame above this makes ten, about 0.167 s, just past the 0.15 s.
    RunFrames(9);  // the face-to-face (0.15 s) has ended
    if (!c.merges) {
        // Face to face exactly twice the merge start distance apart, then both wander again.
        Vector3 d = Root(a) - Root(b);
        // The distance is measured on the ground plane; y is left out.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 2 * system->_mergeStartDistance, 1e-3f);
        EXPECT_EQ(State(a), MergeHeroViewState::Idle);
        EXPECT_EQ(State(b), MergeHeroViewState::Idle);
    } else {
        EXPECT_EQ(State(a), MergeHeroViewState::Merging);
        EXPECT_EQ(Slots()[0], carried) << "slots keep their levels through the run-up";
        EXPECT_EQ(Slots()[1], target);
    }
    // Seventy frames since the release cover the run-up, the merge and the pop-up, so the hero
    // must be back to Idle at height 0.
    RunFrames(60);

    EXPECT_TRUE(OnBoard(a));
    if (c.merges) {
        // Comparing with a list of one entry checks two things: the event came exactly once, and
        // it came before the level rose. For two heroes of level 2 the list is {2} while the
        // survivor ends at 3.
        EXPECT_EQ(levelAtMerge, std::vector<int>{carried}) << "HeroMerged sees the old level";
        EXPECT_EQ(Level(a), carried + 1);
        EXPECT_FALSE(OnBoard(b));
        EXPECT_EQ(MergeHeroesOnBoard(), 1);
        EXPECT_EQ(Slots()[0], carried + 1);
        EXPECT_EQ(Slots()[1], -1);
        // At least, not equal: the record may already stand higher than this merge.
        EXPECT_GE(data->MaxHeroLevelReached.Value(), carried + 1);
        EXPECT_EQ(State(a), MergeHeroViewState::Idle);
        EXPECT_NEAR(ModelHeight(a), 0.0f, 1e-4f);
        EXPECT_TRUE(a->EComponent<CMergeable>()->IsEnabled()) << "the survivor can be picked up again";
    } else {
        EXPECT_TRUE(levelAtMerge.empty());
        EXPECT_TRUE(OnBoard(b));
        EXPECT_EQ(Level(a), carried);
        EXPECT_EQ(Level(b), target);
        EXPECT_EQ(Slots()[0], carried);
        EXPECT_EQ(Slots()[1], target);
        // A reservation left behind after a bump would keep the hero out of later merges.
        EXPECT_FALSE(system->IsReserved(*a));
        EXPECT_FALSE(system->IsReserved(*b));
    }
    EXPECT_EQ(Errors(), errors);
}

// Unequal levels are tried both ways round, since the carried hero and the target play different
// parts. BothAtTheTop has equal levels but no level above to merge into, so it must bump.
// EqualMiddle and HigherOnLower use levels 2 and 3, which the hero config has to contain.
INSTANTIATE_TEST_SUITE_P(Levels, DropOnHero,
                         ::testing::Values(DropCase{"EqualLowest", 0, 0, true},
                                           DropCase{"EqualMiddle", 2, 2, true},
                                           DropCase{"LowerOnHigher", 0, 1, false},
                                           DropCase{"HigherOnLower", 3, 1, false},
                                           DropCase{"BothAtTheTop", -1, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The survivor's slot holds its new level before the other slot is emptied, so at no moment of
// the merge is a hero missing from the stored squad.
TEST_F(HeroMerge, TheSurvivorsSlotIsWrittenBeforeTheOtherIsEmptied) {
    Entity* a = Buy(1, 0, {-1.4f, 0, 0.8f});
    // Slot 1 stays empty, so the slot to clear is not simply the one next to the survivor's.
    Entity* b = Buy(1, 2, {1.2f, 0, -0.6f});
    ASSERT_TRUE(a && b);
    std::vector<std::vector<int>> whenEmptied;
    Engine::CompositeDisposable subs;
    // Subscribed after both purchases, when slot 2 holds level 1, so a -1 seen here can only come
    // from the merge. The callback copies the whole squad at that instant; looking after the merge
    // would show the same end result for either order of writing.
    data->CurrentSquad[2]
        .AsObservable()
        .Subscribe([&](const int32_t& v) {
            if (v == -1) whenEmptied.push_back(Slots());
        })
        .AddTo(subs);
    Carry(1, a, Root(b));
    ReleaseTouch(1);
    RunFrames(70);
    // Exactly one emptying is expected, and the check also guards the index on the next line.
    ASSERT_EQ(whenEmptied.size(), 1u);
    EXPECT_EQ(whenEmptied[0][0], 2) << "slot 0 already holds the merged level";
    EXPECT_EQ(Slots()[0], 2);
    EXPECT_EQ(Slots()[2], -1);
}

// --- Release on the ground ---

struct GroundCase {
    const char* name;
    Vector3 to;
    // Whether the point lies outside the spawn bounds; the test checks this flag against the
    // game's own bounds before using it.
    bool outside;
};

class DropOnGround : public HeroMerge, public ::testing::WithParamInterface<GroundCase> {};

// The hero is first set down at the release point and is Idle while it sinks. Only after the
// landing may a hero outside the field start walking; one inside has to stay.
TEST_P(DropOnGround, TheHeroLandsAndWalksBackOnlyWhenOutsideTheField) {
    const GroundCase c = GetParam();
    Entity* a = Buy(0, 0, {-1.0f, 0, 0.5f});
    ASSERT_NE(a, nullptr);
    const Vector2 s = Body(c.to);
    // A touch can only reach points on the 1080 by 1920 screen. A drop point beyond it would make
    // the row meaningless, so the test stops here.
    ASSERT_TRUE(s.x > 0 && s.x < 1080 && s.y > 0 && s.y < 1920) << "the drop point is on screen";
    ASSERT_EQ(meta->CheckIfInSpawnBounds(c.to), !c.outside);
    const int errors = Errors();
    Carry(1, a, c.to);
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(State(a), MergeHeroViewState::Idle);
    // The cast drops a fraction of a frame, and the two extra frames make up for it. A hover time
    // of 0.25 s would give 15 + 2 = 17 frames.
    RunFrames(int(system->_timeToEndHover * 60) + 2);
    EXPECT_NEAR(ModelHeight(a), 0.0f, 1e-4f) << "landed";
    if (c.outside) {
        EXPECT_EQ(State(a), MergeHeroViewState::Walking);
        // Eight seconds is the limit for the walk back; by then the hero must be inside and Idle
        // again.
        RunFrames(60 * 8);
        EXPECT_TRUE(meta->CheckIfInSpawnBounds(Root(a)));
        EXPECT_EQ(State(a), MergeHeroViewState::Idle);
    } else {
        RunFrames(60);
        Vector3 d = Root(a) - c.to;
        EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.2f) << "stays where it was put down";
        EXPECT_EQ(State(a), MergeHeroViewState::Idle);
    }
    EXPECT_EQ(Slots()[0], 0);
    EXPECT_EQ(Errors(), errors);
}

INSTANTIATE_TEST_SUITE_P(Places, DropOnGround,
                         ::testing::Values(GroundCase{"InsideTheField", {1.5f, 0, -1.0f}, false},
                                           GroundCase{"PastTheNearEdge", {0.0f, 0, 2.6f}, true},
                                           GroundCase{"PastTheFarEdge", {0.5f, 0, -2.6f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroMerge, ADoubleTapOnAHeroPutsItBackDownWhereItStood) {
    Entity* a = Buy(0, 0, {-1.0f, 0, 0.5f});
    // A second hero of the same level stands by as a possible partner, so a tap wrongly taken for
    // a drop on it would show in the levels and slots below.
    Entity* b = Buy(0, 1, {1.4f, 0, -0.8f});
    ASSERT_TRUE(a && b);
    const int errors = Errors();
    const Vector3 before = Root(a);
    Tap(Body(before));
    Tap(Body(before));
    RunFrames(40);
    Vector3 d = Root(a) - before;
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.05f);
    EXPECT_NEAR(ModelHeight(a), 0.0f, 1e-4f);
    EXPECT_EQ(State(a), MergeHeroViewState::Idle);
    EXPECT_EQ(Level(a), 0);
    EXPECT_EQ(Level(b), 0);
    EXPECT_EQ(Slots()[0], 0);
    EXPECT_EQ(Slots()[1], 0);
    EXPECT_EQ(Errors(), errors);
}

// --- Two fingers, one target ---

struct TwoDropCase {
    const char* name;
    int framesBetweenReleases;  // 0: the same frame; then during the face-to-face, the run-up
};

class TwoDropsOnOneTarget : public HeroMerge, public ::testing::WithParamInterface<TwoDropCase> {};

// Whichever drop comes first takes the target, and the other hero must be left alone on the board.
// The test does not fix which finger wins, so results are compared as sorted lists.
TEST_P(TwoDropsOnOneTarget, OnlyOneMergeTakesTheTarget) {
    const TwoDropCase c = GetParam();
    Entity* a = Buy(0, 0, {-1.6f, 0, 1.0f});
    Entity* b = Buy(0, 1, {1.6f, 0, 1.0f});
    Entity* t = Buy(0, 2, {0.0f, 0, -1.0f});
    ASSERT_TRUE(a && b && t);
    const int errors = Errors();
    const int warnings = LogSink().Count(Engine::LogLevel::Warning);
    int merges = 0;
    Engine::CompositeDisposable subs;
    Tarnwick::Events::HeroMerged.Subscribe([&](const Engine::Ref<Entity>&) { ++merges; }).AddTo(subs);

    // Both fingers carry their hero onto the same target.
    const Vector2 fromA = Body(Root(a)), fromB = Body(Root(b)), end = Body(Root(t));
    // The touches are moved by hand here because both fingers have to advance in the same frames,
    // which two Carry calls in a row would not do.
    PressTouch(1, fromA);
    PressTouch(2, fromB);
    RunFrames(1);
    for (int i = 1; i <= 6; ++i) {
        // Six equal steps: half way at i = 3 and exactly on the target at i = 6.
        MoveTouch(1, fromA + (end - fromA) * (float(i) / 6.0f));
        MoveTouch(2, fromB + (end - fromB) * (float(i) / 6.0f));
        RunFrames(1);
    }
    RunFrames(15);
    ReleaseTouch(1);
    // With 0 no frame runs between the releases, so the system meets both at once. Four frames are
    // about 0.07 s, inside the 0.15 s face-to-face; twenty are about 0.33 s, past it.
    if (c.framesBetweenReleases > 0) RunFrames(c.framesBetweenReleases);
    ReleaseTouch(2);
    RunFrames(90);

    EXPECT_EQ(merges, 1);
    std::vector<int> onBoard;
    // Heroes without a CMergeable are skipped, since other kinds of hero may be registered as
    // well.
    for (CHero* h : CHero::GetAllComponents())
        if (h->GetEntity()->EComponent<CMergeable>()) onBoard.push_back(h->Level.Value());
    std::sort(onBoard.begin(), onBoard.end());
    EXPECT_EQ(onBoard, (std::vector<int>{0, 1})) << "three level-0 heroes become a level 1 and a level 0";
    const std::vector<int> all = Slots();
    // Only the three slots bought here are compared: one merged to level 1, one still at level 0,
    // one emptied to -1.
    std::vector<int> slots(all.begin(), all.begin() + 3);
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(Errors(), errors);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), warnings) << "nobody was returned twice";
    // The hero that was merged away is left out; the two still standing must both be free again.
    for (Entity* e : {a, b, t})
        if (OnBoard(e)) {
            EXPECT_FALSE(system->IsReserved(*e));
        }
}

INSTANTIATE_TEST_SUITE_P(Timing, TwoDropsOnOneTarget,
                         ::testing::Values(TwoDropCase{"SameFrame", 0}, TwoDropCase{"DuringFaceToFace", 4},
                                           TwoDropCase{"DuringRunUp", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The merge shows itself ---

TEST_F(HeroMerge, AMergePlaysTheMergeParticlesAndSoundOnceAndPopsTheSurvivorUp) {
    Entity* a = Buy(0, 0, {-1.4f, 0, 0.8f});
    Entity* b = Buy(0, 1, {1.2f, 0, -0.6f});
    ASSERT_TRUE(a && b);
    // The wait matters for the scale check below: a spawn pop-up still running would itself give a
    // small scale.
    RunFrames(60);  // the first pop-up is over
    auto mergeSounds = [this] {
        int n = 0;
        // The comparison adds 1 for a clip whose name contains "Merge" and 0 for another.
        for (const auto& r : AudioRecorder().Played())
            n += r.clip.find("Merge") != std::string::npos;
        return n;
    };
    const int soundsBefore = mergeSounds();
    Engine::ParticleSystem* ps = a->EComponent<CMergeHeroView>()->MergePS.Get();
    ASSERT_NE(ps, nullptr);
    Carry(1, a, Root(b));
    ReleaseTouch(1);
    bool played = false;
    float smallest = 1.0f;
    // Particles and the small scale last only part of the time, so both are sampled in each frame;
    // a look at the end would miss them.
    for (int i = 0; i < 90; ++i) {
        RunFrames(1);
        played = played || ps->IsPlaying();
        smallest = std::min(smallest, a->EComponent<CHeroView>()->ModelParentTrans->GetLocalScale().x);
    }
    EXPECT_TRUE(played);
    EXPECT_EQ(mergeSounds(), soundsBefore + 1);
    EXPECT_LT(smallest, 0.2f) << "the survivor pops up again from nothing";
    EXPECT_NEAR(a->EComponent<CHeroView>()->ModelParentTrans->GetLocalScale().x, 1.0f, 1e-3f);
}

// --- The first-merge hint ---

TEST_F(HeroMerge, TheHintWaitsForTwoHeroesLoopsUntilTheFirstMergeAndThenEnds) {
    auto* finger = Ambrel::Core::UI::UIM::ResolveUIEntity<Tarnwick::UI::UIPTutorFinger>();
    ASSERT_NE(finger, nullptr);
    const int errors = Errors();
    Entity* a = Buy(0, 0, {-1.4f, 0, 0.8f});
    ASSERT_NE(a, nullptr);
    // Set with one hero on the board, so the step alone is right for the hint and only the second
    // hero is lacking.
    data->TutorialStepCompleted.SetValue(1);
    RunFrames(120);
    EXPECT_FALSE(finger->IsOpen.Value()) << "one hero: nothing to show yet";
    Entity* b = Buy(0, 1, {1.2f, 0, -0.6f});
    ASSERT_NE(b, nullptr);
    RunFrames(5);
    EXPECT_TRUE(finger->IsOpen.Value());
    RunFrames(60 * 5);  // a few rounds of the loop

    Carry(1, a, Root(b));
    ReleaseTouch(1);
    // The run-up leaves fewer than two heroes in the list while the loop still runs.
    for (int i = 0; i < 30 && CMergeable::GetAllComponents().Count() >= 2; ++i)
        RunFrames(1);
    // The loop above stops as soon as the count falls, or after 30 frames at most; this tells the
    // two endings apart. The long wait that follows then covers the merge and the end of the hint.
    EXPECT_LT(CMergeable::GetAllComponents().Count(), 2);
    RunFrames(120);
    EXPECT_EQ(data->TutorialStepCompleted.Value(), 2);
    EXPECT_FALSE(finger->IsOpen.Value());
    EXPECT_EQ(Errors(), errors);

    // Later merges leave the counter alone and the finger hidden.
    Entity* c = Buy(1, 1, {1.2f, 0, -0.6f});
    // The survivor is now level 1, so its new partner is bought at level 1 too, into the slot the
    // first merge emptied.
    ASSERT_NE(c, nullptr);
    Carry(1, a, Root(c));
    ReleaseTouch(1);
    RunFrames(90);
    EXPECT_EQ(Level(a), 2);
    EXPECT_EQ(data->TutorialStepCompleted.Value(), 2);
    EXPECT_FALSE(finger->IsOpen.Value());
}

}  // namespace
