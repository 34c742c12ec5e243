// Renders the Sandbox scene offscreen and checks its canvas in the pixels: the title's text
// inside the title's rectangle, the button's and the bar's colours where they stand, and a tap
// on the button changing the status label on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

struct Pixel {
    int r, g, b;
};

class SandboxCanvasScreenshotTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 360;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::RenderSettings::Reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        app = std::make_unique<Engine::Application>(settings);
        Engine::Input::Install();
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
        graphics.offscreen = true;
        if (!Engine::Graphics::Start(*app, false, graphics))
            GTEST_SKIP() << "offscreen OpenGL 3.3 is not available on this machine";
        ASSERT_TRUE(app->Scenes().LoadScene("Sandbox"));
    }
    void TearDown() override {
        app.reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::RenderSettings::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->Step(1.0f / 60.0f);
        ASSERT_TRUE(Engine::Graphics::ReadPixels(rgba, width, height));
        ASSERT_EQ(width, WIDTH);
        ASSERT_EQ(height, HEIGHT);
    }
    Pixel At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Pixel At(Vector2 p) const { return At(int(p.x), int(p.y)); }
    Engine::GameObject* Find(const char* path) {
        for (const auto& root : app->Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetName() == "Canvas") return root->Find(path);
        return nullptr;
    }
    // The object's rectangle on screen, in pixels.
    Rect ScreenRect(const char* path) {
        Engine::GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {};
        auto* rt = dynamic_cast<Engine::RectTransform*>(&go->GetTransform());
        Vector3 c[4];
        rt->GetWorldCorners(c);
        return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    // Near-white pixels inside `r` (the labels are white on sky, ground and colour).
    int WhitePixels(const Rect& r) const {
        int n = 0;
        for (int y = std::max(0, int(r.YMin())); y < std::min(height, int(r.YMax())); ++y)
            for (int x = std::max(0, int(r.XMin())); x < std::min(width, int(r.XMax())); ++x) {
                Pixel p = At(x, y);
                n += p.r > 235 && p.g > 235 && p.b > 235;
            }
        return n;
    }
    static void ExpectColor(Pixel p, int r, int g, int b, int tolerance, const char* what) {
        EXPECT_NEAR(p.r, r, tolerance) << what;
        EXPECT_NEAR(p.g, g, tolerance) << what;
        EXPECT_NEAR(p.b, b, tolerance) << what;
    }

    std::unique_ptr<Engine::Application> app;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

TEST_F(SandboxCanvasScreenshotTest, LabelTextButtonAndBarAreOnScreen) {
    Frames(10);
    // The canvas scales its 1280 x 720 reference down to the 640 x 360 screen.
    Rect title = ScreenRect("Title");
    EXPECT_NEAR(title.width, 280.0f, 0.5f);
    EXPECT_NEAR(title.YMax(), 353.0f, 0.5f);
    // Text pixels inside the title's rectangle, none in the sky just below it.
    EXPECT_GT(WhitePixels(title), 150);
    EXPECT_EQ(WhitePixels({title.x, title.y - 30, title.width, 25}), 0);

    // The button's pink left of its label, inside the rounded corners.
    Rect button = ScreenRect("Button");
    ExpectColor(At(Vector2(button.XMin() + 0.08f * button.width, button.Center().y)), 0xe8, 0x58, 0x9a, 6,
                "button");
    // The label's white at the button's centre row.
    EXPECT_GT(WhitePixels(button), 80);
    // Corners are cut: the very corner pixel shows the ground, not the button.
    Pixel corner = At(Vector2(button.XMax() - 1.5f, button.YMin() + 1.5f));
    EXPECT_GT(corner.g, corner.r) << "rounded corner";

    // The bar: green fill to 65 %, dark background after it.
    Rect bar = ScreenRect("Bar");
    ExpectColor(At(Vector2(bar.XMin() + 0.3f * bar.width, bar.Center().y)), 0x3d, 0xdc, 0x6a, 6, "fill");
    Pixel empty = At(Vector2(bar.XMin() + 0.85f * bar.width, bar.Center().y));
    EXPECT_LT(empty.g, 80);
    EXPECT_LT(empty.r, 80);
}

TEST_F(SandboxCanvasScreenshotTest, TappingTheButtonChangesTheLabel) {
    Frames(5);
    Rect status = ScreenRect("Status");
    int before = WhitePixels(status);
    EXPECT_GT(before, 100);

    Vector2 center = ScreenRect("Button").Center();
    Engine::Input::QueuePress(1, center);
    Frames(1);
    Engine::Input::QueueRelease(1);
    Frames(3);
    auto* label = Find("Status")->GetComponent<Engine::Text>();
    EXPECT_EQ(label->GetText(), "Tapped 1");
    int after = WhitePixels(status);
    EXPECT_GT(after, 50);
    EXPECT_NE(after, before);  // what is drawn follows the text
}

}  // namespace
