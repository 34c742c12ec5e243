/*
 * Renders the UI test scene offscreen and compares the colour at the centre of the screen before
 * and after the fade is lifted. The fixture starts the application and graphics for each test, and
 * CenterPixel steps one frame before reading, so a change made just before it is drawn.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "TestScreens.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"

namespace {

using Ambrel::Core::UI::Manager::UIManager;

// The UI test scene drawn through real OpenGL offscreen: the fade covers everything at alpha 1 and
// lets a window's content through at alpha 0.
class UIFadeScreenshot : public ::testing::Test {
protected:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;

    void SetUp() override {
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_TEST_ASSETS_DIR;
        app = std::make_unique<Engine::Application>(settings);
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
        graphics.offscreen = true;
        // A machine without a suitable OpenGL context skips the test instead of failing it.
        // TearDown still runs after a skip.
        if (!Engine::Graphics::Start(*app, false, graphics)) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
    }
    void TearDown() override {
        app.reset();
        Engine::AssetDatabase::UnloadAll();
    }
    std::vector<int> CenterPixel() {
        app->Step(1.0f / 60.0f);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(Engine::Graphics::ReadPixels(rgba, w, h));
        // Four bytes per pixel, row by row: at 160 x 120 the centre is (60 * 160 + 80) * 4 = byte
        // 38720.
        const uint8_t* p = &rgba[(size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Allows 8 of 255 per channel for rendering differences. The two expected colours differ by at
    // least 16 in each channel, so one cannot pass for the other.
    static bool Near(const std::vector<int>& a, const std::vector<int>& b) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8) return false;
        return true;
    }
    std::unique_ptr<Engine::Application> app;
};

TEST_F(UIFadeScreenshot, FadeCoversTheWindowThenUncoversIt) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("UI"));
    for (int i = 0; i < 3; ++i)
        app->Step(1.0f / 60.0f);
    auto* ui = Ambrel::Core::ManagersCore::Managers::Resolve<UIManager>();
    ASSERT_NE(ui, nullptr);
    (void)ui->ShowWindow(ui->ResolveUIEntity<UITests::TestWindowA>(), false);

    // Window A is already open here, yet the fade at alpha 1 hides it.
    auto covered = CenterPixel();
    EXPECT_TRUE(Near(covered, {0x20, 0x40, 0x60})) << covered[0] << "," << covered[1] << "," << covered[2];

    (void)ui->FadeOut(0.0f);
    auto uncovered = CenterPixel();  // window A's button, centred
    // The fade of zero duration applies at once, so the single step in CenterPixel is enough to
    // show the button.
    EXPECT_TRUE(Near(uncovered, {0x30, 0x80, 0xff}))
        << uncovered[0] << "," << uncovered[1] << "," << uncovered[2];
}

}  // namespace
