// The window's size: as asked, or shrunk to fit the desktop keeping its shape.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Window.h"

namespace {

struct Size {
    int width, height;
};

// Creates a window through the engine and reads the size SDL gave it; skips where there is no GL.
bool Open(const Engine::Window::Settings& settings, Size& size, std::string& error) {
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // the window is created, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<Engine::Window> window = Engine::Window::Create(settings, error);
    if (!window) return false;
    // The size is copied out while the window lives; the window is destroyed on return.
    SDL_GetWindowSize(window->NativeWindow(), &size.width, &size.height);
    return true;
}

TEST(WindowTest, APortraitWindowIsShrunkToFitTheDesktopKeepingItsShape) {
    struct Case {
        const char* what;
        int width, height;
        bool fit, hidden;
        bool shrinks;
    };
    const Case cases[] = {
        {"portrait reference, fitted", 1080, 1920, true, false, true},
        {"landscape larger than the desktop, fitted", 4000, 2000, true, false, true},
        {"small enough already", 180, 320, true, false, false},
        {"fit not asked for", 1080, 1920, false, false, false},
        {"hidden windows keep their size", 1080, 1920, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Window::Settings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.fitToDesktop = c.fit;
        settings.offscreen = c.hidden;
        Size size{};
        std::string error;
        // Skipping returns from the whole test, so the remaining cases are not tried either.
        if (!Open(settings, size, error)) GTEST_SKIP() << "no window here: " << error;
        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
        if (!c.shrinks) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
            continue;
        }
        EXPECT_LE(size.width, usable.w);
        EXPECT_LE(size.height, usable.h);
        // Without this strict check a window left at its full size could pass on a large desktop;
        // the shrinking cases need a desktop smaller than the size they ask for.
        EXPECT_LT(size.height, c.height);
        // The tolerance absorbs rounding to whole pixels: 1080x1920 fitted to a height of 1000
        // could be 562x1000, a ratio of 0.562 against 0.5625.
        EXPECT_NEAR(double(size.width) / size.height, double(c.width) / c.height, 0.01);
    }
}

}  // namespace
