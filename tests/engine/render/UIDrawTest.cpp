// The renderer draws the UI draw list over the world: screen pixels from the lower left,
// textured and coloured, clipped, then cleared.
#include <functional>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/UIDrawList.h"

namespace {

using Engine::Color;
using Engine::Rect;
using Engine::UIDrawList;
using Engine::Vector2;

class UIDrawTest : public RenderFixture {
protected:
    // Runs `fill` where the canvas fills the list: in the Render phase, before the renderer.
    void FillEachFrame(std::function<void(UIDrawList&)> fill) {
        app->AddHook(
            Engine::FramePhase::Render, [fill] { fill(UIDrawList::Current()); }, -100);
    }
    static void Quad(UIDrawList& list, Rect r, Color color, const Engine::Texture* texture = nullptr,
                     Rect clip = {}) {
        const Vector2 corners[4] = {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        list.AddQuad(corners, uvs, color, texture, clip);
    }
};

TEST_F(UIDrawTest, QuadsLandAtScreenPixelsFromTheLowerLeftAboveTheWorld) {
    AddCamera({0, 0, -10}, {0, 0, 0}, Color::Blue());
    AddPrimitive(Engine::PrimitiveType::Box, {0, 0, 0}, MakeMaterial(Color::Red()), {20, 20, 1});
    FillEachFrame([](UIDrawList& list) { Quad(list, {0, 0, 40, 30}, Color::Green()); });
    Frame();
    EXPECT_TRUE(Near(At(10, 10), {0, 255, 0})) << At(10, 10);
    EXPECT_TRUE(Near(At(39, 29), {0, 255, 0})) << At(39, 29);
    EXPECT_TRUE(Near(At(41, 10), {255, 0, 0})) << At(41, 10);                    // the box, right of the quad
    EXPECT_TRUE(Near(At(10, HEIGHT - 10), {255, 0, 0})) << At(10, HEIGHT - 10);  // not flipped to the top
    EXPECT_EQ(Engine::Graphics::LastFrameStats().uiCommands, 1);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().uiTriangles, 2);
    EXPECT_TRUE(UIDrawList::Current().Commands().empty());  // cleared for the next frame
}

TEST_F(UIDrawTest, LaterCommandsDrawAboveAndAlphaBlends) {
    AddCamera({0, 0, -10}, {0, 0, 0}, Color::Black());
    FillEachFrame([](UIDrawList& list) {
        Quad(list, {0, 0, 100, 100}, Color::Red());
        Quad(list, {50, 0, 100, 100}, {0, 0, 1, 0.5f});
    });
    Frame();
    EXPECT_TRUE(Near(At(25, 50), {255, 0, 0})) << At(25, 50);
    EXPECT_TRUE(Near(At(75, 50), {128, 0, 128}, 8)) << At(75, 50);
    EXPECT_TRUE(Near(At(125, 50), {0, 0, 128}, 8)) << At(125, 50);  // half blue over black
}

// Textures multiply the vertex colour; rows go from the bottom up, like the screen.
TEST_F(UIDrawTest, TexturesAreSampledBottomUpAndTinted) {
    AddCamera({0, 0, -10});
    Engine::Texture texture(2, 2);
    texture.SetFiltered(false);
    const uint8_t pixels[16] = {255, 0, 0,   255, 0,   255, 0,   255,   // bottom row: red, green
                                0,   0, 255, 255, 255, 255, 255, 255};  // top row: blue, white
    std::copy(pixels, pixels + 16, texture.Pixels());
    texture.MarkChanged();
    FillEachFrame([&](UIDrawList& list) { Quad(list, {0, 0, 100, 100}, Color::White(), &texture); });
    Frame();
    EXPECT_TRUE(Near(At(25, 25), {255, 0, 0})) << At(25, 25);
    EXPECT_TRUE(Near(At(75, 25), {0, 255, 0})) << At(75, 25);
    EXPECT_TRUE(Near(At(25, 75), {0, 0, 255})) << At(25, 75);
    // Editing the pixels shows once the texture is marked changed.
    texture.Pixels()[0] = 0;
    texture.Pixels()[2] = 255;
    texture.MarkChanged();
    Frame();
    EXPECT_TRUE(Near(At(25, 25), {0, 0, 255})) << At(25, 25);
}

TEST_F(UIDrawTest, ClipRectangleCutsTheCommand) {
    AddCamera({0, 0, -10});
    FillEachFrame([](UIDrawList& list) {
        Quad(list, {0, 0, float(WIDTH), float(HEIGHT)}, Color::Green(), nullptr, {20, 20, 40, 30});
    });
    Frame();
    EXPECT_TRUE(Near(At(30, 30), {0, 255, 0})) << At(30, 30);
    EXPECT_TRUE(Near(At(70, 30), {0, 0, 0})) << At(70, 30);
    EXPECT_TRUE(Near(At(30, 60), {0, 0, 0})) << At(30, 60);
    EXPECT_TRUE(Near(At(10, 10), {0, 0, 0})) << At(10, 10);
}

// With no camera at all the UI still shows (loading screens).
TEST_F(UIDrawTest, DrawsWithoutAnyCamera) {
    FillEachFrame([](UIDrawList& list) { Quad(list, {0, 0, 10, 10}, Color::White()); });
    Frame();
    EXPECT_TRUE(Near(At(5, 5), {255, 255, 255})) << At(5, 5);
}

}  // namespace
