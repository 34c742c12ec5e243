#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ApplicationSettings.h"
#include "engine/render/Graphics.h"

// The game's own assets drawn through real OpenGL offscreen at a portrait phone size, for tests
// that look at pixels or write pictures beside the test run. Skips where no offscreen OpenGL 3.3
// context can be made. Frames advance at a fixed 30 Hz.
class OffscreenGameFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;

    // The seed of the game's random numbers; a subclass sets it before SetUp runs.
    uint64_t seed = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::AssetDatabase::UnloadAll();
        Engine::ApplicationSettings settings;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        settings.seed = seed;
        app = std::make_unique<Engine::Application>(settings);
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::GraphicsSettings graphics;
        graphics.width = WIDTH;
        graphics.height = HEIGHT;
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

    // The red, green and blue of one pixel of a WIDTH × HEIGHT RGBA capture, rows from the top.
    static std::vector<int> Pixel(const std::vector<uint8_t>& rgba, int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(WIDTH) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<Engine::Application> app;
};
