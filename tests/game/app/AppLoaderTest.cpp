#include <gtest/gtest.h>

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

}  // namespace
