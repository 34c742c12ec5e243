/*
 * Plays rounds from the launch through the round-end window to the next merge phase and checks
 * what each step leaves behind. The fixture launches and ends the round, and its journal records
 * the order of events: started, then the end, then finished. Money and level are stored at the tap
 * that leaves the window, while the shown level number and the return to the merge setup follow
 * during the frames after it, so the checks are split around those waits. One more test covers the
 * operation that opens the store page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Operations.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MMeta.h"
#include "game/operations/ShowRateUsOperation.h"
#include "support/RoundFixture.h"

namespace {

using GameTests::RoundFixture;
using Strings = std::vector<std::string>;

TEST_F(RoundFixture, TheLaunchFadesActivatesTheLevelUnderTheCoverAndStartsTheBattle) {
    ASSERT_FALSE(world->LevelActive.Value());
    ASSERT_TRUE(camera->IsRelayRunning()) << "the merge setup before the launch";
    game->AdditionalRoundReward.SetValue(7);
    // Starts at a value the check for 1.0 can't accept, so the test also fails if the level is
    // never activated.
    float coverAtActivation = -1.0f;
    world->LevelActive.AsObservable()
        .Subscribe([&](const bool& active) {
            // Reads the cover's opacity at the very moment of activation; a look after the frames
            // have run would find it already lifting.
            if (active) coverAtActivation = FadeAlpha();
        })
        .AddTo(subs);

    game->LaunchRound().Forget();
    RunFrames(10);
    EXPECT_FALSE(world->LevelActive.Value()) << "the level waits for the screen to be covered";
    EXPECT_GT(FadeAlpha(), 0.0f);
    EXPECT_TRUE(journal.empty());

    RunFrames(30);  // the 0.5 s fade has covered the screen
    EXPECT_TRUE(world->LevelActive.Value());
    EXPECT_FLOAT_EQ(coverAtActivation, 1.0f);
    EXPECT_FALSE(camera->IsRelayRunning()) << "the battle setup";
    EXPECT_EQ(journal, Strings{"started"}) << "the round starts while the cover is still lifting";
    EXPECT_GT(FadeAlpha(), 0.0f);
    // The 7 set before the launch must be gone, so an extra reward left from earlier doesn't carry
    // into the new round.
    EXPECT_EQ(game->AdditionalRoundReward.Value(), 0);

    RunFrames(70);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    EXPECT_EQ(journal, Strings{"started"}) << "once per launch";
}

// A won and a lost round from the launch to the next merge phase, left by a real tap on the
// variant's button.
struct RoundCase {
    // Becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    bool won;
    // Counted from zero, while the labels count from one: index 6 is shown as "LEVEL 7".
    int levelIndex;
    int levelAfter;
};

class RoundOutcome : public RoundFixture, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundOutcome, TheRoundEndWindowPaysOnceAndTheNextMergePhaseComes) {
    const RoundCase& c = GetParam();
    data->Level.SetValue(c.levelIndex);
    // The stored level and the number shown to the player are separate values that change at
    // different moments, so both are set to the same start.
    data->LevelIndicator.SetValue(c.levelIndex);
    data->Money.SetValue(120);
    const int reward = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MConfig>()
                           ->Levels()
                           ->GetRoundReward(c.levelIndex);
    // The reward is otherwise read from the settings, so the other cases follow whatever they
    // hold; the first level alone is pinned to a number.
    if (c.levelIndex == 0) {
        ASSERT_EQ(reward, 50) << "the default settings";
    }
    int reloads = 0;
    world->LevelReloading.AsObservable().Subscribe([&](const Engine::Unit&) { ++reloads; }).AddTo(subs);

    Launch();
    if (auto* meta = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MMeta>()) {
        EXPECT_FALSE(meta->HubObject->IsActiveSelf()) << "the merge board is put away in battle";
    }
    // Vibrations are compared with the count before the round's end, so those from the launch or
    // earlier don't matter.
    const size_t vibrationsBefore = Vibrations();
    EndRound(c.won);
    ASSERT_TRUE(WindowShown());
    EXPECT_EQ(window->Victory(), c.won);
    EXPECT_EQ(window->Reward(), reward);
    EXPECT_EQ(window->WinVariant()->IsActiveSelf(), c.won);
    EXPECT_EQ(window->LoseVariant()->IsActiveSelf(), !c.won);
    EXPECT_EQ(window->RewardText()->GetText(), "+" + std::to_string(reward));
    const std::string levelLabel = "LEVEL " + std::to_string(c.levelIndex + 1);
    EXPECT_EQ(window->LevelText1()->GetText(), levelLabel);
    EXPECT_EQ(window->LevelText2()->GetText(), levelLabel);
    EXPECT_EQ(Vibrations(), vibrationsBefore + 1) << "the round's vibration";

    TapButton(c.won ? window->ContinueButton() : window->RestartButton());
    const std::string finished = c.won ? "finished won" : "finished lost";
    EXPECT_EQ(journal, (Strings{"started", c.won ? "end won" : "end lost", finished}));
    // A win at the first level gives 120 + 50 = 170; a loss leaves 120.
    EXPECT_EQ(data->Money.Value(), 120 + (c.won ? reward : 0));
    EXPECT_EQ(data->Level.Value(), c.levelAfter) << "stored with the reward";
    EXPECT_EQ(data->LevelIndicator.Value(), c.levelIndex)
        << "the shown number changes once the window has gone";

    RunFrames(120);
    EXPECT_FALSE(WindowShown());
    EXPECT_FALSE(window->IsOpen.Value());
    EXPECT_EQ(data->LevelIndicator.Value(), c.levelAfter);
    EXPECT_EQ(data->Money.Value(), 120 + (c.won ? reward : 0)) << "paid once";
    // The lost case expects one reload too, although its level index stays the same.
    EXPECT_EQ(reloads, 1) << "the next level loaded";
    EXPECT_NE(world->CurrentLevel.Value(), nullptr);
    EXPECT_FALSE(world->LevelActive.Value());
    EXPECT_TRUE(camera->IsRelayRunning()) << "back to the merge setup";
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    // Still the three entries seen right after the tap: the frames of fading and reloading must
    // not report the round again.
    EXPECT_EQ(journal.size(), 3u);
    auto* meta = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MMeta>();
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(meta->HubObject, nullptr);
    EXPECT_TRUE(meta->HubObject->IsActiveSelf()) << "the merge board is back";
    EXPECT_EQ(data->CurrentSquad[0].Value(), 1) << "with the squad's hero";
}

// The last argument takes each case's own name in place of a running number, so a failure shows
// which round it was.
INSTANTIATE_TEST_SUITE_P(Rounds, RoundOutcome,
                         ::testing::Values(RoundCase{"WonAtTheFirstLevel", true, 0, 1},
                                           RoundCase{"WonLater", true, 6, 7},
                                           RoundCase{"LostAtLevelIndex4", false, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundFixture, ALossRightAfterAWinIsIgnoredAndTheNextRoundEndsAgain) {
    Launch();
    Tarnwick::Events::RoundEndConditionsReached.OnNext(true);
    // Both reports arrive before a frame has run, so the first one has to settle the result at
    // once.
    Tarnwick::Events::RoundEndConditionsReached.OnNext(false);
    RunFrames(40);
    ASSERT_TRUE(WindowShown());
    EXPECT_TRUE(window->Victory());
    TapButton(window->ContinueButton());
    RunFrames(120);
    EXPECT_EQ(data->Level.Value(), 1);

    // A second round: the window opens again with the new level and its buttons work again.
    journal.clear();
    Launch();
    EndRound(false);
    ASSERT_TRUE(WindowShown());
    EXPECT_FALSE(window->Victory());
    // The win raised the level index from 0 to 1, hence "LEVEL 2"; the window must refill its
    // texts each time it opens.
    EXPECT_EQ(window->LevelText2()->GetText(), "LEVEL 2");
    TapButton(window->RestartButton());
    EXPECT_EQ(journal, (Strings{"started", "end lost", "finished lost"}));
    RunFrames(120);
    EXPECT_EQ(data->Level.Value(), 1);
}

TEST_F(RoundFixture, TapsDuringTheAnimationsAndRepeatedTapsLeaveTheRoundOnce) {
    data->Money.SetValue(10);
    Launch();
    Tarnwick::Events::RoundEndConditionsReached.OnNext(true);
    // Into the show animation: the window is up but its buttons are not live yet.
    for (int i = 0; i < 60 && !window->IsOpen.Value(); ++i)
        RunFrames(1);
    // The loop ends at the first frame with the window open or gives up after 60, so this tells
    // the two apart.
    ASSERT_TRUE(window->IsOpen.Value());
    TapButton(window->ContinueButton());
    // A direct click skips the touch path, so the window itself must refuse it and not rely on
    // blocked input.
    window->ContinueButton()->Click();
    EXPECT_EQ(journal, (Strings{"started", "end won"})) << "ignored during the show";
    EXPECT_EQ(data->Money.Value(), 10);

    RunFrames(30);
    // A double tap and a click on another button in the same moment.
    window->ContinueButton()->Click();
    window->ContinueButton()->Click();
    window->NoThanksButton()->Click();
    TapButton(window->ContinueButton());
    EXPECT_EQ(journal, (Strings{"started", "end won", "finished won"}));
    // The 10 from the start plus the first level's 50; a second payment would make it 110.
    EXPECT_EQ(data->Money.Value(), 60);
    EXPECT_EQ(data->Level.Value(), 1);

    // Taps go on through the fade and the window's hide.
    for (int i = 0; i < 60; ++i) {
        // Clicks stop once the canvas is off, as a hidden window can't be tapped.
        if (window->GetCanvas()->IsEnabled()) window->ContinueButton()->Click();
        RunFrames(1);
    }
    RunFrames(60);
    EXPECT_EQ(journal, (Strings{"started", "end won", "finished won"}));
    EXPECT_EQ(data->Money.Value(), 60);
    EXPECT_EQ(data->Level.Value(), 1);
    EXPECT_EQ(data->LevelIndicator.Value(), 1);
    // Without its first letter the word matches both "Unhandled" and "unhandled".
    EXPECT_FALSE(LogSink().Contains("nhandled")) << "no error on the way";
}

TEST_F(RoundFixture, TheStorePageIsTheConfiguredAddressWithTheBundleIdentifier) {
    using Tarnwick::AppOperations::ShowRateUsOperation;
    // The cast gives null if no operation is registered or if it is of another type, so the check
    // below covers both.
    auto* op = dynamic_cast<ShowRateUsOperation*>(
        Ambrel::Core::OperationsCore::Operations::Find(ShowRateUsOperation::StaticType()));
    ASSERT_NE(op, nullptr) << "registered in the main scene";
    Engine::RecordingUrlOpener* opener = Engine::UrlOpener::Recording();
    ASSERT_NE(opener, nullptr);
    // The recorder is reached through a static call, so pages opened earlier may still be in its
    // list.
    opener->Clear();

    op->SetStorePageBaseAddress("https://store.example/app/");
    Ambrel::Core::OperationsCore::Operations::Run<ShowRateUsOperation>().Forget();
    // The identifier is appended with nothing in between, so the configured base has to bring its
    // own closing slash.
    EXPECT_EQ(opener->Opened(), Strings{"https://store.example/app/com.tarnwick.game"});

    opener->Clear();
    op->SetStorePageBaseAddress("");
    Ambrel::Core::OperationsCore::Operations::Run<ShowRateUsOperation>().Forget();
    EXPECT_TRUE(opener->Opened().empty());
    EXPECT_TRUE(LogSink().Contains("No store page base address"));
}

}  // namespace
