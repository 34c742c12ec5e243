#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/components/CMergeable.h"
#include "game/managers/MData.h"
#include "game/managers/MMeta.h"
#include "game/ui/UIPHeroPreview.h"
#include "game/ui/UIWMergeGameplay.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;

struct ScreenSize {
    int width, height;
    const char* name;
};

// The main scene drawn through real OpenGL offscreen: the merge window of a fresh install, the merge
// window over a board with heroes of three levels, then the hero preview. The pictures are written beside the
// test run (merge-window-fresh-<size>.png, merge-window-<size>.png, hero-preview-<size>.png) for looking at.
class MergeWindowScreenshot : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        app = std::make_unique<Engine::Application>(settings);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::GraphicsSettings graphics;
        graphics.width = GetParam().width;
        graphics.height = GetParam().height;
        graphics.offscreen = true;
        if (!Engine::Graphics::Start(*app, false, graphics)) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
    }
    void TearDown() override {
        app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->Step(1.0f / 30.0f);
    }
    void Save(const std::string& what) {
        std::string error;
        const std::string file = what + "-" + GetParam().name + ".png";
        ASSERT_TRUE(Engine::Graphics::SaveScreenshot(file, error)) << error;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(Engine::Graphics::ReadPixels(rgba, w, h));
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
    }
    std::unique_ptr<Engine::Application> app;
};

TEST_P(MergeWindowScreenshot, TheMergeWindowOverHeroesOfThreeLevelsAndTheHeroPreview) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    Frames(45);  // started up, the screen fade lifted
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    auto* ui = Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
    auto* data = Managers::Resolve<Tarnwick::AppManagers::MData>();
    auto* meta = Managers::Resolve<Tarnwick::AppManagers::MMeta>();
    ASSERT_TRUE(ui && data && meta);
    auto* window = ui->ResolveUIEntity<Tarnwick::UI::UIWMergeGameplay>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ui->CurrentWindow().Value().Get(), window) << "shown by the level's loading";

    // A fresh install: an empty board, full charges, the finger pointing at the buy button.
    Frames(25);
    Save("merge-window-fresh");

    // A board after a few rounds: heroes of levels 1, 2 and 3 (stored 0, 1, 2), charges refilling.
    data->TutorialStepCompleted.SetValue(1);
    const std::vector<int> levels = {0, 0, 1, 2, 1};
    for (size_t i = 0; i < levels.size(); ++i)
        data->CurrentSquad[i].SetValue(levels[i]);
    data->Money.SetValue(1250);
    data->LevelIndicator.SetValue(4);
    meta->DespawnMergeHeroes();
    meta->SpawnCurrentMergeHeroes();
    data->CurrentSpawnCharges.SetValue(2);
    (void)ui->HideWindow(window, false);
    (void)ui->ShowWindow(window, true);
    Frames(40);
    EXPECT_EQ(Tarnwick::Components::CMergeable::GetAllComponents().Count(), int(levels.size()));
    Save("merge-window");

    auto* preview = ui->ResolveUIEntity<Tarnwick::UI::UIPHeroPreview>();
    ASSERT_NE(preview, nullptr);
    (void)preview->Present(2);  // the third level, just reached
    Frames(70);                 // in, and the continue button faded in
    Save("hero-preview");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MergeWindowScreenshot,
                         ::testing::Values(ScreenSize{1080, 1920, "1080x1920"},
                                           ScreenSize{1920, 1080, "1920x1080"}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(0, 4) == "1080"
                                        ? std::string("Portrait")
                                        : std::string("Landscape");
                         });

}  // namespace
