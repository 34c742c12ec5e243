// Renders the Sandbox scene offscreen, writes the screenshot and checks what the PNG shows:
// the sky at the top, the primitives where they stand, fog on the far trees, the burst and the
// trail alive, the shadows on the ground.
#include <unistd.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/TrailRenderer.h"

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;

class SandboxScreenshotTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 360;

    void SetUp() override {
        Engine::RenderSettings::Reset();
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        app = std::make_unique<Engine::Application>(settings);
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
        graphics.offscreen = true;
        if (!Engine::Graphics::Start(*app, false, graphics))
            GTEST_SKIP() << "offscreen OpenGL 3.3 is not available on this machine";
        file = fs::temp_directory_path() / ("tarnwick-sandbox-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        fs::remove(file, ec);
        Engine::AssetDatabase::UnloadAll();
        Engine::RenderSettings::Reset();
    }

    Rgb Pixel(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Where a world point shows in the screenshot.
    Rgb PixelAt(Vector3 world) const {
        Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(world);
        return Pixel(int(s.x), int(s.y));
    }
    Engine::GameObject* Find(const char* name) {
        for (const auto& root : app->Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetName() == name) return root.get();
        ADD_FAILURE() << "no " << name << " in the scene";
        return nullptr;
    }

    std::unique_ptr<Engine::Application> app;
    fs::path file;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

TEST_F(SandboxScreenshotTest, ShowsSkyPrimitivesFogBurstAndTrail) {
    ASSERT_TRUE(app->Scenes().LoadScene("Sandbox"));
    for (int i = 0; i < 30; ++i)
        app->Step(1.0f / 60.0f);
    std::string error;
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot(file, error)) << error;
    ASSERT_TRUE(Engine::PngFile::Read(file, width, height, rgba, error)) << error;
    ASSERT_EQ(width, WIDTH);
    ASSERT_EQ(height, HEIGHT);
    ASSERT_NE(Engine::Camera::Main(), nullptr);

    // Sky near the top (left, clear of where a canvas puts its header): the gradient's blue,
    // not the camera's background nor the fog.
    Rgb sky = Pixel(WIDTH / 12, HEIGHT - 8);
    EXPECT_GT(sky.b, sky.r + 50) << sky;
    EXPECT_GT(sky.b, 150) << sky;
    // Higher up the sky is deeper blue than towards the horizon.
    // (Just above the horizon: a far point 4 degrees up from the eye.)
    const Vector3 eye = Engine::Camera::Main()->GetTransform().GetPosition();
    const Vector3 nearHorizon =
        Engine::Camera::Main()->WorldToScreenPoint(eye + Vector3(0, 0.07f, 1) * 500.0f);
    Rgb lower = Pixel(WIDTH / 12, int(nearHorizon.y));
    EXPECT_GT(lower.r, sky.r) << lower << sky;

    Rgb red = PixelAt(Find("Red Box")->GetTransform().GetPosition());
    EXPECT_GT(red.r, 150) << red;
    EXPECT_LT(red.g, 90) << red;
    EXPECT_LT(red.b, 90) << red;
    Rgb blue = PixelAt(Find("Blue Sphere")->GetTransform().GetPosition());
    EXPECT_GT(blue.b, blue.r + 80) << blue;

    // The crown of a far tree is washed towards the fog colour; a near one keeps its green.
    Rgb nearCrown = PixelAt(Find("Tree Near")->GetTransform().GetPosition() + Vector3(0, 1.6f, 0));
    Rgb farCrown = PixelAt(Find("Tree Far")->GetTransform().GetPosition() + Vector3(0, 1.6f, 0));
    EXPECT_GT(nearCrown.g, nearCrown.r + 40) << nearCrown;
    EXPECT_GT(farCrown.r, nearCrown.r + 40) << farCrown << nearCrown;

    EXPECT_GT(Find("Burst")->GetComponent<Engine::ParticleSystem>()->ParticleCount(), 0);
    EXPECT_GT(Find("Comet")->GetComponent<Engine::TrailRenderer>()->PositionCount(), 5);
    EXPECT_GT(Engine::Graphics::LastFrameStats().quads, 10);

    // The sun is low in front and to the left: the ball's shadow falls behind it to the right,
    // where the ground is darker than the same ground drawn with shadows off.
    EXPECT_EQ(Engine::RenderSettings::Shadows(), Engine::ShadowMode::Map);
    EXPECT_GT(Engine::Graphics::LastFrameStats().shadowCasters, 8);
    const Vector3 behindBall = Find("Blue Sphere")->GetTransform().GetPosition() + Vector3(1.5f, -1, 1.1f);
    const Rgb shadowed = PixelAt(behindBall);
    Engine::RenderSettings::SetShadows(Engine::ShadowMode::Off);
    app->Step(1.0f / 60.0f);
    ASSERT_TRUE(Engine::Graphics::ReadPixels(rgba, width, height));
    const Rgb open = PixelAt(behindBall);
    EXPECT_LT(shadowed.g, open.g - 40) << shadowed << open;
}

}  // namespace
