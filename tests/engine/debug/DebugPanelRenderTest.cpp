#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/debug/DebugPanel.h"
#include "engine/debug/OptionContainer.h"
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

class DebugPanelRenderTest : public RenderFixture {
protected:
    // SDL video and its GL library stay loaded for the rest of the process: unloading the GL
    // driver would leave its allocations unreachable, and the leak checker would report them.
    static void SetUpTestSuite() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }

    int LitPixels() const {
        int n = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (!Near(At(x, y), {0, 0, 0}, 2)) ++n;
        return n;
    }
};

// The renderer draws the shown panel over the frame, into the frame it reads back.
TEST_F(DebugPanelRenderTest, ShownPanelIsDrawnOverTheFrameAndHiddenOneIsNot) {
    AddCamera({0, 0, -5});
    auto options = std::make_shared<OptionContainer>("Developer");
    int money = 5;
    options->AddInt(
        "CurrentMoney", [&] { return money; }, [&](int v) { money = v; });
    options->AddAction("WinRound", [] {});
    DebugPanel::AddOptionContainer(options);
    DebugPanel::Initialize();

    Frame();
    EXPECT_EQ(LitPixels(), 0) << "a black screen without the panel";
    EXPECT_EQ(DebugPanel::Drawer(), nullptr) << "ImGui starts only when the panel is first shown";

    DebugPanel::SetVisible(true);
    Frame();
    ASSERT_NE(DebugPanel::Drawer(), nullptr);
    EXPECT_GT(LitPixels(), WIDTH * HEIGHT / 4) << "the panel's window covers the top left";
    EXPECT_FALSE(Near(AtFraction(0.3f, 0.7f), {0, 0, 0}, 2));

    DebugPanel::SetVisible(false);
    Frame();
    EXPECT_EQ(LitPixels(), 0);
}

}  // namespace
