/*
 * Runs the game's start-up in whole scenes and checks when AppInitialized turns true, in which
 * order the log reports the steps and what the application ends up with. Each test loads a scene,
 * runs frames so that the waiting tasks can continue, and moves real time forward where a time
 * limit has to expire. The two classes at the top stand in the way of start-up: one manager that
 * never registers and one system that never becomes ready. The failing runs must end with a quit
 * request and exit code 1, while a single manager timing out only delays the start.
 */
#include <gtest/gtest.h>

#include "engine/async/Delays.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/core/Managers.h"
#include "framework/ecs/BaseSystem.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/managers/MWorld.h"
#include "support/EngineFixture.h"

namespace GameTests {

// Aborts its own registration during initialization, so the wait for managers can end only by its
// time limit. No test creates it directly: it comes in with the loaded scene.
class MGivesUp : public Ambrel::Core::ManagersCore::Manager<MGivesUp> {
    ENGINE_OBJECT(MGivesUp, Ambrel::Core::ManagersCore::Manager<MGivesUp>)
protected:
    Engine::Task<void> ManagerInitialization() override {
        AbortRegistration();
        co_return;
    }
};
ENGINE_REGISTER(MGivesUp, t) {}

// A system whose enabling never ends.
class SNeverReady : public Ambrel::Core::ECS::BaseSystem {
    ENGINE_OBJECT(SNeverReady, Ambrel::Core::ECS::BaseSystem)
protected:
    // The delay is far longer than the time the test moves forward, so the task stays pending.
    Engine::Task<> OnSystemEnable() override { co_await Engine::Delay(1.0e9); }
};
ENGINE_REGISTER(SNeverReady, t) {}

}  // namespace GameTests

namespace {

using Tarnwick::AppCore::AppCore;

// Gives the index of the first record containing the fragment, or -1 when there is none. As -1 is
// below every real index, a missing record looks earlier than any other.
int IndexOf(const Engine::MemoryLogSink& log, std::string_view fragment) {
    const auto& records = log.Records();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].text.find(fragment) != std::string::npos) return int(i);
    return -1;
}

class AppCoreTest : public EngineFixture {};

TEST_F(AppCoreTest, MainSceneStartsUpInOrderAndSwitchesTheLogOff) {
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    EXPECT_FALSE(AppCore::AppInitialized().Value());
    RunFrames(3);
    EXPECT_TRUE(AppCore::AppInitialized().Value());
    EXPECT_EQ(App().TargetFrameRate(), 60);
    EXPECT_FALSE(App().IsMultiTouchEnabled()) << "the main scene switches multi-touch off";

    int managers = IndexOf(LogSink(), "Managers registered");
    int initialized = IndexOf(LogSink(), "Application initialized");
    // Without this check a missing managers record would give -1 and pass the comparison below.
    ASSERT_GE(managers, 0);
    EXPECT_LT(managers, initialized);

    // The fade lifts over one second, then later transitions fade through black.
    auto* ui = Ambrel::Core::ManagersCore::Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_GT(ui->FadeCG()->GetAlpha(), 0.5f);
    RunFrames(70);
    EXPECT_EQ(ui->FadeCG()->GetAlpha(), 0.0f);
    EXPECT_EQ(ui->FadeImage()->GetColor(), Engine::Color::Black());

    // Not a development build and no developer panel: nothing is written from here on.
    size_t before = LogSink().Records().size();
    // Even an error adds no record once the log is off.
    Engine::Log::Error("after start-up");
    RunFrames(2);
    EXPECT_EQ(LogSink().Records().size(), before);
    // Goes back to the test assets, whose MainScene differs from the game's own.
    Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
}

TEST_F(AppCoreTest, AManagerThatNeverRegistersDelaysStartUpByTheTimeLimit) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    RunFrames(5);
    EXPECT_FALSE(AppCore::AppInitialized().Value());
    // The world manager can be resolved while start-up still waits for the other one.
    auto* world = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->CurrentLevel.Value()) << "the level is preloaded only once every manager is there";
    // Moves the clock by the whole limit; the frames that follow let the waiting start-up notice
    // it.
    AdvanceRealTime(Ambrel::Core::ManagersCore::ManagersContainer::DEFAULT_TIMEOUT);
    RunFrames(2);
    EXPECT_TRUE(AppCore::AppInitialized().Value());
    EXPECT_LT(IndexOf(LogSink(), "Awaiting for GameTests.MGivesUp Manager timed out!"),
              IndexOf(LogSink(), "Application initialized"));
    EXPECT_TRUE(world->CurrentLevel.Value()) << "the first level is loaded before the start-up completes";
    // A manager that times out isn't fatal, unlike a missing MWorld.
    EXPECT_FALSE(App().IsQuitRequested());
}

TEST_F(AppCoreTest, WithoutAWorldManagerTheRunEndsWithStatus1) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("NoWorld"));
    RunFrames(3);
    AdvanceRealTime(Ambrel::Core::ManagersCore::ManagersContainer::DEFAULT_TIMEOUT);
    RunFrames(2);
    EXPECT_TRUE(LogSink().Contains("Couldn't resolve Tarnwick.AppManagers.MWorld; the game cannot start"));
    EXPECT_FALSE(AppCore::AppInitialized().Value());
    EXPECT_TRUE(App().IsQuitRequested());
    EXPECT_EQ(App().ExitCode(), 1);
}

// A system that never finishes initializing ends the start-up after the systems' time limit,
// through the failure path, instead of leaving the loading screen up for ever.
TEST_F(AppCoreTest, ASystemThatNeverInitializesEndsTheRunAfterTheTimeLimit) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("StuckSystem"));
    RunFrames(5);
    // Approaches the limit from below: with 60 seconds, 59 must leave the run going and the last
    // one must end it.
    AdvanceRealTime(AppCore::SYSTEMS_TIMEOUT - 1.0);
    RunFrames(2);
    EXPECT_FALSE(App().IsQuitRequested());
    AdvanceRealTime(1.0);
    RunFrames(2);
    EXPECT_TRUE(App().IsQuitRequested());
    EXPECT_EQ(App().ExitCode(), 1);
    // Exactly one record: the failure isn't reported again in the second frame.
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "The systems have not finished initializing after 60 seconds; the game cannot start"),
        1);
    EXPECT_FALSE(AppCore::AppInitialized().Value());
}

}  // namespace
