/*
 * Checks that the flow between phases carries on when something it relies on is late or absent: a
 * window not yet created, a window name nothing provides, a camera manager gone from the registry,
 * a destroyed round-end window. The first three tests load the main scene themselves and step it
 * by frames, so the frames run before a step decide which objects exist by then. The last one
 * plays a round through the round fixture and reads its journal. Where log messages are counted,
 * logging is switched on and the sink cleared first.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "framework/core/Operations.h"
#include "game/operations/OnLevelLoadedOperation.h"
#include "game/operations/PhaseWindow.h"
#include "support/RoundFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::UI::Manager::UIManager;
using Tarnwick::AppOperations::PhaseWindow;

// The main scene just loaded, before its UI entities have been created (they come one per frame).
class PhaseWindowAtLoad : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(1080, 1920);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    }
    // The asset root is static and outlives the test, so it goes back to the test assets for
    // whichever test follows in the same process. The engine is torn down first, while the root it
    // was loaded from is still set.
    void TearDown() override {
        EngineFixture::TearDown();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
};

TEST_F(PhaseWindowAtLoad, AWindowAskedForBeforeItExistsIsShownWhenItRegisters) {
    auto* ui = Managers::Resolve<UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>(), nullptr) << "not created yet";
    int shown = 0;
    Engine::CompositeDisposable subs;
    // The current window may be null or a different one; the cast gives null for both, so only a
    // round-end window raises the count.
    ui->CurrentWindow()
        .AsObservable()
        .Subscribe([&](const Engine::Ref<Ambrel::Core::UI::UIWindow>& w) {
            if (dynamic_cast<Tarnwick::UI::UIWRoundEnd*>(w.Get())) ++shown;
        })
        .AddTo(subs);
    PhaseWindow::Show("Tarnwick.UI.UIWRoundEnd");
    RunFrames(30);
    ASSERT_NE(ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>(), nullptr);
    // Shown once it came (the start-up's merge phase, which has no screen of its own in this build,
    // closes it again).
    EXPECT_EQ(shown, 1);
}

TEST_F(PhaseWindowAtLoad, AWindowNotInTheBuildIsNotedOnceAndClosesThePreviousScreen) {
    RunFrames(30);
    Engine::Log::SetEnabled(true);  // the release start-up switches it off
    auto* ui = Managers::Resolve<UIManager>();
    auto* window = ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>();
    ASSERT_NE(window, nullptr);
    ui->ShowWindow(window, false).Forget();
    RunFrames(20);
    ASSERT_TRUE(window->IsOpen.Value());

    LogSink().Clear();
    PhaseWindow::Show("Tarnwick.UI.NoSuchWindowAnywhere");
    PhaseWindow::Show("Tarnwick.UI.NoSuchWindowAnywhere");
    RunFrames(30);
    // Two requests for the same name must leave a single note, so the count is 1 and not 2.
    EXPECT_EQ(LogSink().Count("NoSuchWindowAnywhere is not part of this build"), 1);
    EXPECT_FALSE(window->IsOpen.Value());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning), 0);
}

TEST_F(PhaseWindowAtLoad, WithoutTheCameraManagerTheMergePhaseStillComes) {
    RunFrames(3);
    Engine::Log::SetEnabled(true);
    auto* camera = Managers::Resolve<Tarnwick::AppManagers::MCamera>();
    ASSERT_NE(camera, nullptr);
    camera->GetGameObject().SetActive(false);  // unregistered
    ASSERT_EQ(Managers::Resolve<Tarnwick::AppManagers::MCamera>(), nullptr);
    LogSink().Clear();
    using Tarnwick::AppOperations::OnLevelLoadedOperation;
    auto first = Ambrel::Core::OperationsCore::Operations::Run<OnLevelLoadedOperation>();
    auto second = Ambrel::Core::OperationsCore::Operations::Run<OnLevelLoadedOperation>();
    // No frame runs between the two calls and these checks, so both operations must finish within
    // the call itself, without waiting for a camera manager.
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(LogSink().Count("No camera manager"), 1) << "said once";
}

// Without the round-end window the round can't be left: the wait ends with its time-out, nothing is
// paid, and the next launch starts a round as usual.
using RoundWithoutItsWindow = GameTests::RoundFixture;

TEST_F(RoundWithoutItsWindow, WithoutTheRoundEndWindowTheWaitEndsAndTheNextLaunchWorks) {
    Engine::Object::Destroy(&window->GetGameObject());
    RunFrames(1);
    ASSERT_EQ(ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>(), nullptr);
    data->Money.SetValue(5);
    Launch();
    Tarnwick::Events::RoundEndConditionsReached.OnNext(true);
    // 60 * 31 is 1860 frames, or 31 seconds at 60 frames a second, which has to outlast the wait's
    // time-out.
    RunFrames(60 * 31);
    EXPECT_TRUE(LogSink().Contains("timed out"));
    EXPECT_TRUE(LogSink().Contains("The round-end window is missing"));
    // The round was reported as won, yet money stays at 5 and the level at 0, because the reward
    // comes with leaving the window.
    EXPECT_EQ(data->Money.Value(), 5);
    EXPECT_EQ(data->Level.Value(), 0);

    journal.clear();
    Launch();
    // The journal was emptied before this launch, so a late end or finish from the abandoned round
    // would show up here as an extra entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"started"}));
    EXPECT_TRUE(world->LevelActive.Value());
}

}  // namespace
