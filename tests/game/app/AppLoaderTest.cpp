#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/core/ManagersContainer.h"
#include "game/app/AppCore.h"
#include "game/app/AppLoader.h"
#include "support/EngineFixture.h"

namespace {

using Tarnwick::AppCore::AppCore;

// The test "MainScene" holds a manager that never registers, so start-up takes the 30 s limit.
class AppLoaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("Loader"));
        auto* appLoader = Engine::Object::FindObjectOfType<Tarnwick::AppCore::AppLoader>();
        ASSERT_NE(appLoader, nullptr);
        loader = &appLoader->GetGameObject();
        caption = loader->GetComponentInChildren<Engine::Text>();
    }
    Engine::GameObject* loader = nullptr;
    Engine::Text* caption = nullptr;
};

TEST_F(AppLoaderTest, CaptionCyclesWhileLoading) {
    struct Step {
        int frames;  // of 0.1 s
        const char* caption;
    };
    for (const Step& s : {Step{2, "Loading"}, Step{1, "Loading."}, Step{3, "Loading.."},
                          Step{3, "Loading..."}, Step{3, "Loading."}, Step{3, "Loading.."}}) {
        RunFrames(s.frames, 0.1f);
        EXPECT_EQ(caption->GetText(), s.caption) << "at frame " << Engine::Time::FrameCount();
    }
    EXPECT_NE(Engine::SceneManager::Instance().GetSceneByName("MainScene"), nullptr);
    EXPECT_FALSE(AppCore::AppInitialized().Value());
}

TEST_F(AppLoaderTest, FadesOutAndGoesAwayAfterInitialization) {
    RunFrames(5, 0.1f);
    AdvanceRealTime(Ambrel::Core::ManagersCore::ManagersContainer::DEFAULT_TIMEOUT);
    RunFrames(2, 0.1f);
    ASSERT_TRUE(AppCore::AppInitialized().Value());
    Engine::Ref<Engine::GameObject> alive(loader);
    auto* group = loader->GetComponent<Engine::CanvasGroup>();
    RunFrames(3, 0.1f);
    ASSERT_TRUE(alive);
    EXPECT_GT(group->GetAlpha(), 0.0f);
    EXPECT_LT(group->GetAlpha(), 1.0f);
    RunFrames(4, 0.1f);
    EXPECT_FALSE(alive) << "the loader destroys itself 0.5 s after the start-up";
}

// A run that ends while the main scene is still loading unwinds the loader's waits: the sanitizer
// build finds no frame left behind when the process exits.
TEST_F(AppLoaderTest, ARunEndingMidLoadLeavesNoWaitingFrames) {
    RunFrames(1, 0.1f);
    EXPECT_EQ(Engine::SceneManager::Instance().GetSceneByName("MainScene"), nullptr);
}

struct BrokenStart {
    const char* root;  // under tests/assets/bad/
    const char* reason;
    friend void PrintTo(const BrokenStart& c, std::ostream* os) { *os << c.root; }
};

class StartUpThatCannotFinish : public EngineFixture, public ::testing::WithParamInterface<BrokenStart> {
protected:
    void TearDown() override {
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
        EngineFixture::TearDown();
    }
};

// A main scene that can't load, or one without the start-up driver, ends the run with status 1 and
// the reason in the log within a few frames, instead of "Loading..." for ever. The caption itself is
// never logged.
TEST_P(StartUpThatCannotFinish, ReachesTheFailurePath) {
    Engine::AssetDatabase::SetRoot(std::string(TARNWICK_TEST_ASSETS_DIR) + "/bad/" + GetParam().root);
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("Loader"));
    RunFrames(20, 0.1f);
    EXPECT_TRUE(App().IsQuitRequested());
    EXPECT_EQ(App().ExitCode(), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, GetParam().reason), 1);
    EXPECT_EQ(LogSink().Count("Loading."), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUpThatCannotFinish,
    ::testing::Values(BrokenStart{"startup", "Couldn't load MainScene; the game cannot start"},
                      BrokenStart{"startup-noapp",
                                  "MainScene has no Tarnwick.AppCore.AppCore; the game cannot start"}),
    [](const auto& info) {
        std::string name = info.param.root;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

}  // namespace
