#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Unit.h"
#include "engine/storage/Prefs.h"
#include "framework/data/PrefsCodec.h"
#include "game/components/CPlayer.h"
#include "game/managers/Events.h"
#include "managers/MMetaFixture.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Pairs = std::vector<std::pair<int, int>>;
using Tarnwick::Events;

// Records what the round's event streams fire.
struct EndJournal {
    EndJournal() {
        Events::RoundEndConditionsReached.Subscribe([this](const bool& won) { ends.push_back(won); })
            .AddTo(subs);
        Events::HeroSpawned.Subscribe([this] { ++spawned; }).AddTo(subs);
    }
    std::vector<bool> ends;
    int spawned = 0;
    Engine::CompositeDisposable subs;
};

class MMetaBoard : public GameTests::MMetaFixture {
protected:
    // The store of a previous session: heroes of level 2 in slot 0, 0 in slot 3, 1 in slot 7.
    static void ThreeHeroes(Engine::Prefs& prefs) {
        prefs.SetInt("SquadMember_0", 2);
        prefs.SetInt("SquadMember_3", 0);
        prefs.SetInt("SquadMember_7", 1);
    }
    void Activate() {
        Engine::Task<void> activation = world->ActivateLevel();
        RunFrames(1);
        ASSERT_TRUE(activation.IsCompletedSuccessfully());
        ASSERT_TRUE(world->LevelActive.Value());
    }
    // As after a round: the battle level goes and the next one is loaded inactive.
    void Unload() {
        Engine::Task<void> load = world->PreloadLevel();
        for (int i = 0; i < 120 && !load.IsCompleted(); ++i)
            RunFrames(1);
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        ASSERT_FALSE(world->LevelActive.Value());
    }
    Engine::Vector3 PlayerPosition() const { return world->Player()->GetTransform().GetPosition(); }
};

TEST_F(MMetaBoard, StoredSlotsComeBackAsMergeHeroesAfterARestart) {
    StartGame(ThreeHeroes);
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 2}, {3, 0}, {7, 1}}));
    for (int i = 0; i < Tarnwick::Components::CMergeHeroView::GetAllComponents().Count(); ++i) {
        const Engine::Vector3 p =
            Tarnwick::Components::CMergeHeroView::GetAllComponents()[i]->GetTransform().GetPosition();
        EXPECT_TRUE(meta->CheckIfInSpawnBounds(p)) << p.x << ", " << p.z;
    }
    ASSERT_TRUE(meta->TrySpawnMergeHero(4));
    RunFrames(1);
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 2}, {1, 4}, {3, 0}, {7, 1}}));

    RestartGame(60.0);
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 2}, {1, 4}, {3, 0}, {7, 1}})) << "the bought hero's slot was stored";
    EXPECT_EQ(Slots()[1], 4);
}

TEST_F(MMetaBoard, ChargesGainedWhileClosedArriveOnTheFirstFrameAfterARestart) {
    StartGame();
    core->BaseSpawnChargeCooldown = 6.0f;
    data->MaxSpawnCharges.SetValue(5);
    data->CurrentSpawnCharges.SetValue(5);
    ASSERT_TRUE(meta->TrySpawnMergeHero(0));
    ASSERT_TRUE(meta->TrySpawnMergeHero(0));
    ASSERT_TRUE(meta->TrySpawnMergeHero(0));
    RunFrames(1);
    ASSERT_EQ(data->CurrentSpawnCharges.Value(), 2);

    // 13 s closed: two charges, 1 s into the next (the authored cooldown is 6 s).
    RestartGame(13.0);
    ASSERT_EQ(core->BaseSpawnChargeCooldown, 6.0f);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 4);
    EXPECT_NEAR(meta->CurrentSpawnChargeProgress.Value(), (1.0f + 3.0f / 60.0f) / 6.0f, 0.01f);
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(MMetaBoard, TheBattleSquadReplacesTheMergeHeroesAndGivesThemBack) {
    StartGame(ThreeHeroes);
    ASSERT_NE(meta->HubObject.Get(), nullptr);
    EXPECT_EQ(meta->HubObject->GetName(), "Hub");
    EXPECT_TRUE(meta->HubObject->IsActiveSelf());

    Activate();
    EXPECT_TRUE(MergeHeroes().empty());
    EXPECT_FALSE(meta->HubObject->IsActiveSelf());
    // Strongest first: order id = place in the squad.
    EXPECT_EQ(SquadHeroes(), (Pairs{{0, 2}, {1, 1}, {2, 0}}));
    EXPECT_EQ(meta->SquadSize(), 3);
    EXPECT_EQ(meta->EnemiesDead.Value(), 0);
    EXPECT_EQ(meta->ActiveEnemyCount(), 0) << "no enemy before the first input";
    EXPECT_EQ(Slots()[0], 2) << "the slots are kept for the next merge phase";

    Unload();
    EXPECT_TRUE(SquadHeroes().empty());
    EXPECT_TRUE(meta->HubObject->IsActiveSelf());
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 2}, {3, 0}, {7, 1}}));
}

TEST_F(MMetaBoard, PurchasesTakeChargesAndSlotsAndTwoInOneFrameTakeTwoSlots) {
    StartGame();
    EndJournal journal;
    data->MaxSpawnCharges.SetValue(5);
    data->CurrentSpawnCharges.SetValue(5);
    // Two fingers on the buy button: both purchases in one frame.
    EXPECT_TRUE(meta->TrySpawnMergeHero(0));
    EXPECT_TRUE(meta->TrySpawnMergeHero(0));
    EXPECT_EQ(Slots()[0], 0);
    EXPECT_EQ(Slots()[1], 0);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 3);
    RunFrames(1);
    EXPECT_EQ(MergeHeroes(), (Pairs{{0, 0}, {1, 0}}));
    EXPECT_EQ(journal.spawned, 2);

    // No charge: nothing spent, nothing placed, nothing fired.
    data->CurrentSpawnCharges.SetValue(0);
    EXPECT_FALSE(meta->TrySpawnMergeHero(0));
    // Every slot taken.
    data->CurrentSpawnCharges.SetValue(3);
    for (auto& slot : data->CurrentSquad)
        slot.SetValue(1);
    const DateTime stored = data->LastTimeGainedSpawnCharge.Value();
    EXPECT_FALSE(meta->TrySpawnMergeHero(0));
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 3);
    EXPECT_EQ(data->LastTimeGainedSpawnCharge.Value(), stored);
    EXPECT_EQ(journal.spawned, 2);
}

TEST_F(MMetaBoard, AnUnreadableStoredChargeTimeCountsFromStartUp) {
    StartGame([](Engine::Prefs& prefs) {
        prefs.SetString("LastTimeGainedSpawnCharge", "yesterday, roughly");
        prefs.SetInt("CurrentSpawnCharges", 1);
    });
    EXPECT_TRUE(LogSink().Contains("LastTimeGainedSpawnCharge")) << "the store's value was reported";
    RunFrames(2);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 1) << "nothing gained, nothing lost";
    EXPECT_NEAR(StoredChargeAge(), 0.1, 0.1);
    EXPECT_GE(meta->CurrentSpawnChargeProgress.Value(), 0.0f);
}

TEST_F(MMetaBoard, BoardBoundsMatchTheSlotMarksAndFreePlacesAvoidHeroes) {
    StartGame(ThreeHeroes);
    Engine::GameObject* slots = meta->HubObject->Find("MergeBoard/Slots");
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->GetTransform().ChildCount(), 16);
    for (int i = 0; i < slots->GetTransform().ChildCount(); ++i) {
        const Engine::Vector3 p = slots->GetTransform().GetChild(i)->GetPosition();
        EXPECT_TRUE(meta->CheckIfInSpawnBounds(p)) << "slot " << i;
    }
    EXPECT_FALSE(meta->CheckIfInSpawnBounds({3.5f, 0.0f, 0.0f}));
    EXPECT_FALSE(meta->CheckIfInSpawnBounds({0.0f, 0.0f, -2.5f}));

    RunFrames(2);  // the heroes' colliders are in the physics world
    for (int i = 0; i < 100; ++i) {
        const Engine::Vector3 p = meta->GetRandomEmptyPositionInSpawnBounds(0.75f);
        EXPECT_TRUE(meta->CheckIfInSpawnBounds(p));
        EXPECT_EQ(p.y, 0.0f);
    }
    const auto& views = Tarnwick::Components::CMergeHeroView::GetAllComponents();
    ASSERT_EQ(views.Count(), 3);
    const Engine::Vector3 hero = views[0]->GetTransform().GetPosition();
    EXPECT_FALSE(meta->CheckIfSpawnPositionIsEmpty(hero, 0.75f));
    EXPECT_TRUE(meta->CheckIfSpawnPositionIsEmpty({0.0f, 0.0f, 40.0f}, 0.75f));
}

// Tier choice: the worked draws, then many draws against the authored weights at the top level.
TEST_F(MMetaBoard, TiersAreDrawnByTheCurveWeights) {
    StartGame();
    ASSERT_EQ(core->EnemySpawnInfos.size(), 3u);
    core->EnemySpawnInfos[0].ProbabilityWeightCurve = Engine::AnimationCurve::Constant(0, 1, 1.0f);
    core->EnemySpawnInfos[1].ProbabilityWeightCurve = Engine::AnimationCurve::Constant(0, 1, 1.0f);
    core->EnemySpawnInfos[2].ProbabilityWeightCurve = Engine::AnimationCurve::Constant(0, 1, 2.0f);
    data->Level.SetValue(1);
    EXPECT_EQ(meta->SpawnProbabilities(), (std::vector<float>{0.25f, 0.25f, 0.5f}));
    EXPECT_EQ(meta->EnemyTierForDraw(0.6f), 2);
    EXPECT_EQ(meta->EnemyTierForDraw(0.1f), 0);
    EXPECT_EQ(meta->EnemyTierForDraw(0.3f), 1);
    EXPECT_EQ(meta->EnemyTierForDraw(0.0f), 2) << "no tier holds 0: the last";
    EXPECT_EQ(meta->EnemyTierForDraw(0.25f), 2) << "a boundary: the last";
    EXPECT_TRUE(LogSink().Contains("Probabilities for level -> 1"));

    // No positive weight: finite probabilities, always the last tier.
    for (auto& info : core->EnemySpawnInfos)
        info.ProbabilityWeightCurve = Engine::AnimationCurve::Constant(0, 1, 0.0f);
    data->Level.SetValue(2);
    for (float p : meta->SpawnProbabilities())
        EXPECT_TRUE(std::isfinite(p));
    EXPECT_EQ(meta->GetRandomEnemyTier(), 2);

    // MaxLevel 0 reads the weights at ratio 1 instead of dividing by it.
    core->EnemySpawnInfos[0].ProbabilityWeightCurve = Engine::AnimationCurve::Linear(0, 1.0f, 1, 0.0f);
    core->EnemySpawnInfos[2].ProbabilityWeightCurve = Engine::AnimationCurve::Linear(0, 0.0f, 1, 1.0f);
    core->MaxLevel = 0;
    data->Level.SetValue(3);
    EXPECT_EQ(meta->SpawnProbabilities(), (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST_F(MMetaBoard, ManyDrawsMatchTheAuthoredWeights) {
    StartGame();
    data->Level.SetValue(core->MaxLevel);  // ratio 1: weights 0.25, 0.6, 0.45 of the authored curves
    const std::vector<float> p = meta->SpawnProbabilities();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], 0.25f / 1.3f, 1e-5f);
    EXPECT_NEAR(p[1], 0.60f / 1.3f, 1e-5f);
    EXPECT_NEAR(p[2], 0.45f / 1.3f, 1e-5f);
    Engine::Random::InitState(20261224);
    constexpr int DRAWS = 40000;
    std::vector<int> counts(3, 0);
    for (int i = 0; i < DRAWS; ++i)
        ++counts[size_t(meta->GetRandomEnemyTier())];
    // Tolerance: 5 standard deviations of a share over 40000 draws is at most 0.0125.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(double(counts[i]) / DRAWS, p[i], 0.0125) << "tier " << i;
}

// The battle: first input, start group around the squad, clusters until the quota is out, then
// the end of the round clears the field.
class MMetaBattle : public MMetaBoard {
protected:
    void SetUp() override {
        MMetaBoard::SetUp();
        StartGame(ThreeHeroes);
        // Level 0: difficulty multiplier 1, so the interval and the quota are the authored ones.
        ASSERT_EQ(data->Level.Value(), 0);
        core->TotalEnemiesPerLevelMinMax = {40, 40};
        core->EnemySpawnInterval = {0.5f, 0.5f};
        core->EnemySpawnClusterSize = 0.0f;
        core->EnemyStartNumberMinMax = {25, 26};
        core->EnemySpawnRadiusMinMax = {6.0f, 6.0f};
    }
    // Runs frames until the routine has ended (at most `limit`); returns the enemies placed per frame.
    std::vector<int> RunUntilSpawned(int limit, float dt = 0.1f) {
        std::vector<int> perFrame;
        int before = meta->ActiveEnemyCount();
        for (int i = 0; i < limit && meta->IsSpawning(); ++i) {
            RunFrames(1, dt);
            perFrame.push_back(meta->ActiveEnemyCount() - before);
            before = meta->ActiveEnemyCount();
        }
        return perFrame;
    }
};

TEST_F(MMetaBattle, TheStartGroupThenClustersUntilTheQuotaIsOut) {
    Activate();
    ASSERT_EQ(meta->EnemyQuota(), 40);
    EndJournal journal;
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    EXPECT_EQ(meta->ActiveEnemyCount(), 25) << "the start group";
    EXPECT_TRUE(meta->IsSpawning());
    // A second input starts nothing more.
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    EXPECT_EQ(meta->ActiveEnemyCount(), 25);

    const std::vector<int> perFrame = RunUntilSpawned(1000);
    EXPECT_FALSE(meta->IsSpawning());
    // 40 − 25 = 15 for the routine, which places one more, one every 0.5 s.
    EXPECT_EQ(meta->ActiveEnemyCount(), 25 + 16);
    EXPECT_EQ(std::count(perFrame.begin(), perFrame.end(), 1), 16);
    EXPECT_NEAR(double(perFrame.size()), 16 * 5, 2);
    EXPECT_TRUE(journal.ends.empty());

    Events::RoundEndConditionsReached.OnNext(true);
    EXPECT_EQ(meta->ActiveEnemyCount(), 0) << "the end of the round returns every enemy";
    EXPECT_EQ(SquadHeroes().size(), 3u) << "the squad stays until the level goes";
}

TEST_F(MMetaBattle, DeferredDueTimesGrowClustersAndALongFrameBringsSeveral) {
    core->EnemySpawnClusterSize = 0.6f;
    core->EnemyStartNumberMinMax = {0, 1};
    core->TotalEnemiesPerLevelMinMax = {300, 300};
    Activate();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    std::vector<int> perFrame = RunUntilSpawned(10000);
    EXPECT_FALSE(meta->IsSpawning());
    EXPECT_EQ(meta->ActiveEnemyCount(), 301);
    const int biggest = *std::max_element(perFrame.begin(), perFrame.end());
    EXPECT_GE(biggest, 3) << "put-off due times join one cluster";
    EXPECT_GT(std::count(perFrame.begin(), perFrame.end(), 1), 0);

    // Without deferral, a long frame (0.33 s, an interval of 0.08 s) holds four due times: one
    // cluster of four.
    Events::RoundEndConditionsReached.OnNext(true);
    Unload();
    core->EnemySpawnClusterSize = 0.0f;
    core->EnemySpawnInterval = {0.08f, 0.08f};
    Activate();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    RunFrames(1, 0.33f);
    EXPECT_EQ(meta->ActiveEnemyCount(), 4);
}

// Intervals the routine cannot divide by: never a hang, one due time per frame; a tiny one makes
// every remaining enemy due at once without overflowing the count.
struct IntervalCase {
    const char* name;
    float interval;
    bool invalid;
};
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

class SpawnIntervals : public MMetaBattle, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SpawnIntervals, NeverHangAndEnd) {
    core->EnemySpawnInterval = {GetParam().interval, GetParam().interval};
    core->EnemyStartNumberMinMax = {0, 1};
    core->TotalEnemiesPerLevelMinMax = {10, 10};
    Activate();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "is not a positive number"),
              GetParam().invalid ? 1 : 0);
    const std::vector<int> perFrame = RunUntilSpawned(100, 1.0f / 60.0f);
    EXPECT_FALSE(meta->IsSpawning());
    EXPECT_EQ(meta->ActiveEnemyCount(), 11);
    if (GetParam().invalid) {
        EXPECT_EQ(perFrame.size(), 10u) << "one at the input itself, then one per frame";
        EXPECT_LE(*std::max_element(perFrame.begin(), perFrame.end()), 1);
    } else {
        EXPECT_EQ(perFrame, std::vector<int>{11}) << "all at the first due time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    MMeta, SpawnIntervals,
    ::testing::Values(IntervalCase{"Zero", 0.0f, true}, IntervalCase{"Negative", -1.0f, true},
                      IntervalCase{"NotANumber", std::nanf(""), true}, IntervalCase{"Tiny", 1e-30f, false}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(MMetaBattle, EnemiesComeAroundTheSquadOnTheGround) {
    core->EnemyStartNumberMinMax = {30, 31};
    Activate();
    const Engine::Vector3 squad = PlayerPosition();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    // The start group stands on a ring of twice the spawn distance around the squad, at its height.
    int onRing = 0;
    for (Engine::Transform* enemy : meta->ActiveEnemies()) {
        const Engine::Vector3 d = enemy->GetPosition() - squad;
        if (std::abs(std::hypot(d.x, d.z) - 12.0f) < 0.01f && std::abs(d.y) < 1e-4f) ++onRing;
    }
    EXPECT_EQ(onRing, 30);

    // Clusters: a frame's enemies stand within the cluster spread of one point on the ring of the
    // spawn distance.
    core->EnemySpawnClusterSize = 0.8f;
    Events::RoundEndConditionsReached.OnNext(true);
    Unload();
    core->EnemyStartNumberMinMax = {0, 1};
    Activate();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    int clusters = 0;
    for (int frame = 0; frame < 200 && meta->IsSpawning(); ++frame) {
        const size_t before = meta->ActiveEnemies().size();
        RunFrames(1, 0.1f);
        const std::vector<Engine::Transform*> all = meta->ActiveEnemies();
        if (all.size() - before < 2) continue;
        ++clusters;
        Engine::Vector3 mid(0.0f);
        for (size_t i = before; i < all.size(); ++i)
            mid += all[i]->GetPosition() / float(all.size() - before);
        for (size_t i = before; i < all.size(); ++i) {
            const Engine::Vector3 d = all[i]->GetPosition() - mid;
            EXPECT_LE(std::hypot(d.x, d.z), 2 * 0.35f + 1e-4f);
        }
        const Engine::Vector3 fromSquad = mid - PlayerPosition();
        EXPECT_NEAR(std::hypot(fromSquad.x, fromSquad.z), 6.0f, 0.36f);
    }
    EXPECT_GT(clusters, 0);
}

// Round progress and the quota win; with a quota of 0 neither divides nor wins.
TEST_F(MMetaBattle, KillsMoveTheProgressAndTheQuotaWinsOnce) {
    core->TotalEnemiesPerLevelMinMax = {4, 4};
    Activate();
    EndJournal journal;
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    std::vector<float> progress;
    for (int kill = 1; kill <= 6; ++kill) {
        meta->EnemiesDead.SetValue(kill);
        progress.push_back(meta->RoundProgress.Value());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(journal.ends, std::vector<bool>{true}) << "one win, at the fourth kill";
    EXPECT_EQ(meta->ActiveEnemyCount(), 0);

    // The next battle resets the kills to 0: that is no win, and the progress starts again.
    Unload();
    Activate();
    EXPECT_EQ(meta->EnemiesDead.Value(), 0);
    EXPECT_EQ(meta->RoundProgress.Value(), 0.0f);
    EXPECT_EQ(journal.ends, std::vector<bool>{true});
}

TEST_F(MMetaBattle, AQuotaOfZeroNeverWinsByKills) {
    // A round with kills first, so the next battle's reset of the kills to 0 is a change.
    core->TotalEnemiesPerLevelMinMax = {10, 10};
    Activate();
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    meta->EnemiesDead.SetValue(3);
    Events::RoundEndConditionsReached.OnNext(false);
    Unload();

    core->TotalEnemiesPerLevelMinMax = {0, 0};
    core->EnemyStartNumberMinMax = {2, 3};
    EndJournal journal;
    Activate();
    ASSERT_EQ(meta->EnemyQuota(), 0);
    EXPECT_EQ(meta->EnemiesDead.Value(), 0);
    EXPECT_TRUE(journal.ends.empty()) << "the reset is no win";
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    RunFrames(30, 0.1f);
    EXPECT_FALSE(meta->IsSpawning()) << "the routine places its one enemy and ends";
    EXPECT_EQ(meta->ActiveEnemyCount(), 3);
    for (int kill = 1; kill <= 3; ++kill) {
        meta->EnemiesDead.SetValue(kill);
        EXPECT_EQ(meta->RoundProgress.Value(), 0.0f);
    }
    EXPECT_TRUE(journal.ends.empty());
}

TEST_F(MMetaBoard, ABattleWithoutHeroesIsLostWhenTheRoundStarts) {
    StartGame();
    Activate();
    EXPECT_EQ(meta->SquadSize(), 0);
    EndJournal journal;
    Events::RoundStarted.OnNext(Engine::Unit{});
    EXPECT_EQ(journal.ends, std::vector<bool>{false});
    Events::RoundInputConfirmed.OnNext(Engine::Unit{});
    Events::RoundStarted.OnNext(Engine::Unit{});
    EXPECT_EQ(meta->ActiveEnemyCount(), 0);
    EXPECT_EQ(journal.ends, std::vector<bool>{false}) << "once";
}

}  // namespace
