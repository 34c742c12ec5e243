// A camera drawing into a texture that the UI then shows (the hero preview window).
#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/UIDrawList.h"

namespace {

using Engine::Color;

class RenderTargetTest : public RenderFixture {
protected:
    void ShowTextureAt(Engine::Rect r, const Engine::Texture* texture) {
        app->AddHook(
            Engine::FramePhase::Render,
            [r, texture] {
                const Engine::Vector2 p[4] = {
                    {r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
                const Engine::Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                Engine::UIDrawList::Current().AddQuad(p, uv, Color::White(), texture);
            },
            -100);
    }
};

TEST_F(RenderTargetTest, PreviewCameraDrawsIntoATextureTheUIShows) {
    AddCamera({0, 0, -10}, {0, 0, 0}, Color::Black());
    // The hero stands far off, where only the preview camera looks.
    AddPrimitive(Engine::PrimitiveType::Box, {100, 0, 0}, MakeMaterial(Color::Red()), {2, 2, 2});
    Engine::Texture preview(32, 32);
    Engine::Camera* camera = AddCamera({100, 0, -5}, {0, 0, 0}, Color::Green());
    camera->SetTargetTexture(&preview);
    ShowTextureAt({0, 0, 64, 64}, &preview);
    Frame();
    EXPECT_TRUE(Near(At(32, 32), {255, 0, 0})) << At(32, 32);  // the hero, in the middle of the window
    EXPECT_TRUE(Near(At(2, 2), {0, 255, 0})) << At(2, 2);      // the preview's background
    EXPECT_TRUE(Near(At(100, 60), {0, 0, 0})) << At(100, 60);  // the screen's camera saw nothing
    EXPECT_EQ(Engine::Graphics::LastFrameStats().cameras, 2);
    // It is not the main camera, and its pixel coordinates are the texture's.
    EXPECT_NE(Engine::Camera::Main(), camera);
    EXPECT_NEAR(camera->WorldToScreenPoint({100, 0, 0}).x, 16.0f, 1e-3f);
    // Without its target it draws on the screen again (over the first camera: same depth, later).
    camera->SetTargetTexture(nullptr);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {255, 0, 0})) << AtFraction(0.5f, 0.5f);
}

}  // namespace
