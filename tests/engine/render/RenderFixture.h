/*
 * Gives pixel tests a running application that draws offscreen, plus helpers to build a scene and
 * compare colours. SetUp starts graphics; a test then adds cameras and primitives, calls Frame to
 * step once and copy the picture into the shared pixel buffer, and samples that buffer. Samples
 * show the last Frame, so a scene or settings change needs another one first. Global render
 * settings and shader globals are reset before and after each test, so none leak into the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"

struct Rgb {
    int r, g, b;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// An application drawing through real OpenGL into a small offscreen window; the test is skipped
// (with the reason) only where no offscreen GL context can be made at all.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;

    void SetUp() override {
        Engine::RenderSettings::Reset();
        Engine::Shader::ClearGlobals();
        app = std::make_unique<Engine::Application>();
        Engine::GraphicsSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.offscreen = true;
        // The skip returns from this SetUp alone, so a derived SetUp has to check IsSkipped()
        // before it builds its scene.
        if (!Engine::Graphics::Start(*app, false, settings))
            GTEST_SKIP()
                << "offscreen OpenGL 3.3 is not available on this machine (see the log); pixel tests skipped";
    }

    void TearDown() override {
        // The application goes first because its renderers were handed raw pointers to the
        // materials freed below.
        app.reset();
        Engine::RenderSettings::Reset();
        Engine::Shader::ClearGlobals();
        materials.clear();
    }

    Engine::Camera* AddCamera(Engine::Vector3 position, Engine::Vector3 euler = {0, 0, 0},
                              Engine::Color background = Engine::Color::Black()) {
        auto* go = Engine::GameObject::Create("Camera");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto* camera = go->AddComponent<Engine::Camera>();
        // A solid clear gives pixels that nothing covers a known colour to compare with.
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(background);
        return camera;
    }

    Engine::Material* MakeMaterial(Engine::Color color, const std::string& shader = "Unlit") {
        materials.push_back(std::make_unique<Engine::Material>(shader));
        materials.back()->SetColor(color);
        return materials.back().get();
    }

    Engine::MeshRenderer* AddPrimitive(Engine::PrimitiveType type, Engine::Vector3 position,
                                       Engine::Material* material, Engine::Vector3 scale = {1, 1, 1}) {
        auto* go = Engine::GameObject::Create("Primitive");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetLocalScale(scale);
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        r->SetPrimitive(type);
        r->SetSharedMaterial(material);
        return r;
    }

    // Runs a frame and reads it back.
    void Frame() {
        app->Step(1.0f / 60.0f);
        int w = 0, h = 0;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(Engine::Graphics::ReadPixels(pixels, w, h));
        ASSERT_EQ(w, WIDTH);
        ASSERT_EQ(h, HEIGHT);
    }

    // Pixel at (x, y) from the lower left of the last frame, channels 0..255.
    Rgb At(int x, int y) const {
        // Four bytes a pixel, rows from the bottom: At(2, 1) starts at byte (160 + 2) * 4 = 648.
        // Nothing checks the range, so Frame must have run and x and y must lie inside the
        // picture.
        const uint8_t* p = &pixels[(size_t(y) * WIDTH + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Same, by fractions of the width and height.
    Rgb AtFraction(float fx, float fy) const { return At(int(fx * (WIDTH - 1)), int(fy * (HEIGHT - 1))); }

    // Each channel is judged alone and the limit is inclusive: by default a difference of 6 passes
    // and 7 fails.
    static bool Near(Rgb a, Rgb b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    std::unique_ptr<Engine::Application> app;
    // Held by pointer, so addresses from MakeMaterial stay valid as the vector grows.
    std::vector<std::unique_ptr<Engine::Material>> materials;
    std::vector<uint8_t> pixels;
};
