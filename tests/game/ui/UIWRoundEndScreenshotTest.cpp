/*
 * Runs two whole rounds in the real main scene, one won and one lost, and checks the round-end
 * window's colours by reading single pixels back from an offscreen picture. The fixture owns the
 * application; the test body loads the scene, lets it run until the managers can be resolved and
 * only then launches a round. EndRoundAndShoot drives a round and fills the pixel buffer, which
 * Pixel samples at points worked out from Centre. The second round builds on the state the first
 * one leaves, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/MGame.h"
#include "game/ui/UIWRoundEnd.h"

namespace {

using Tarnwick::UI::UIWRoundEnd;

// The main scene drawn through real OpenGL offscreen at the end of a won and of a lost round. The
// pictures are written beside the test run (round-end-win.png, round-end-lose.png) for looking at.
class UIWRoundEndScreenshot : public ::testing::Test {
protected:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;

    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; the variable has to
        // be in place before graphics start.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        app = std::make_unique<Engine::Application>(settings);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
        graphics.offscreen = true;
        // A skip here bypasses the test body, but TearDown still runs and puts the asset root
        // back.
        if (!Engine::Graphics::Start(*app, false, graphics)) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
    }
    // The application goes before the assets are unloaded, and the root returns to the test assets
    // for whichever test runs next.
    void TearDown() override {
        app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    // Advances in fixed steps of 1/30 s, so 45 frames are 1.5 s of game time however long the
    // drawing takes.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->Step(1.0f / 30.0f);
    }
    std::vector<int> Pixel(const std::vector<uint8_t>& rgba, Engine::Vector2 at) {
        // Rows lie one after another with four bytes a pixel: (10, 2) starts at byte (2 * 540 +
        // 10) * 4 = 4360. The point must lie inside the picture; fractions are cut off.
        const uint8_t* p = &rgba[(size_t(at.y) * size_t(WIDTH) + size_t(at.x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static Engine::Vector2 Centre(const Engine::Transform* t) {
        Engine::Vector3 c[4];
        // Corners 0 and 2 are taken as opposite ones, so their midpoint is the centre. Callers use
        // it directly as a pixel position.
        t->GetGameObject().GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Plays a round to its end and saves the picture once the window has settled.
    void EndRoundAndShoot(bool won, const std::string& file, std::vector<uint8_t>& rgba) {
        game->LaunchRound().Forget();
        Frames(45);
        Tarnwick::Events::RoundEndConditionsReached.OnNext(won);
        // 18 frames give the window 0.6 s to settle before the picture is taken.
        Frames(18);
        std::string error;
        ASSERT_TRUE(Engine::Graphics::SaveScreenshot(file, error)) << error;
        int w = 0, h = 0;
        ASSERT_TRUE(Engine::Graphics::ReadPixels(rgba, w, h));
        // Pixel uses WIDTH as its row length, so another width would make it read the wrong place.
        ASSERT_EQ(w, WIDTH);
    }
    std::unique_ptr<Engine::Application> app;
    // Not owned: resolved by the test body after loading, and needed before EndRoundAndShoot is
    // called.
    Tarnwick::AppManagers::MGame* game = nullptr;
};

TEST_F(UIWRoundEndScreenshot, TheWinAndTheLoseVariantsOverTheBattle) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    Frames(40);
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    game = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MGame>();
    auto* ui = Ambrel::Core::ManagersCore::Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
    // A hero on the field, so the battle is fought (and shows behind the window).
    auto* data = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MData>();
    ASSERT_NE(data, nullptr);
    data->CurrentSquad[0].SetValue(2);

    std::vector<uint8_t> rgba;
    EndRoundAndShoot(true, "round-end-win.png", rgba);
    auto* window = ui->ResolveUIEntity<UIWRoundEnd>();
    ASSERT_NE(window, nullptr);
    // The gold ribbon, the green continue button and the yellow reward.
    const auto ribbon = Pixel(
        rgba, Centre(window->WinVariant()->GetTransform().Find("Ribbon/Face")) + Engine::Vector2(-185, -30));
    // Gold is bright red with little blue: a red of 230 passes only with a blue below 110.
    EXPECT_GT(ribbon[0], 200);
    EXPECT_GT(ribbon[0], ribbon[2] + 120) << "gold";
    const auto cont = Pixel(
        rgba, Centre(&window->ContinueButton()->GetGameObject().GetTransform()) + Engine::Vector2(-140, -20));
    EXPECT_GT(cont[1], cont[0] + 60) << "green";

    // The win window is dismissed and 2 s pass before the next round is launched.
    window->ContinueButton()->Click();
    Frames(60);
    EndRoundAndShoot(false, "round-end-lose.png", rgba);
    const auto red = Pixel(
        rgba, Centre(window->LoseVariant()->GetTransform().Find("Ribbon/Face")) + Engine::Vector2(-185, -30));
    EXPECT_GT(red[0], red[1] + 100) << "red";
    // The round before was won, so this one is expected to be labelled as the second level.
    EXPECT_EQ(window->LevelText2()->GetText(), "LEVEL 2");
}

}  // namespace
