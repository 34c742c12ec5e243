// Fog and sky from the render settings, on pixels.
#include "RenderFixture.h"

namespace {

using Engine::Color;
using Engine::PrimitiveType;
using Engine::RenderSettings;

class FogSkyTest : public RenderFixture {
protected:
    // A small red box near the camera on the left, a big one far away on the right.
    void NearAndFar() {
        // Adds the main camera that FarBox projects through, so this has to run before FarBox is
        // called.
        AddCamera({0, 0, 0});
        AddPrimitive(PrimitiveType::Box, {-1.5f, 0, 4}, MakeMaterial(Color::Red()));
        AddPrimitive(PrimitiveType::Box, {30, 0, 60}, MakeMaterial(Color::Red()), {20, 20, 1});
    }
    Rgb NearBox() { return AtFraction(0.2f, 0.5f); }
    Rgb FarBox() {
        // Aims just in front of the far box, whose centre is at z = 60, so the sampled pixel falls
        // well inside its face.
        Engine::Vector3 p = Engine::Camera::Main()->WorldToScreenPoint({30, 0, 59});
        return At(int(p.x), int(p.y));
    }
    // Blue and green contain no red while white is full red, so a drop in red shows how far a
    // sample has moved from the horizon colour.
    Engine::Material* Sky() {
        Engine::Material* sky = MakeMaterial(Color::White(), "Sky");
        sky->SetColor("_SkyTop", Color::Blue());
        sky->SetColor("_SkyHorizon", Color::White());
        sky->SetColor("_SkyBottom", Color::Green());
        return sky;
    }
};

TEST_F(FogSkyTest, LinearFogTurnsFarObjectsIntoTheFogColour) {
    NearAndFar();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor({0.5f, 0.5f, 0.5f, 1});
    // The near box at z = 4 lies before the start of the fog and keeps its pure red. The far one
    // at 60 is past the end at 40 and takes the fog colour entirely, 0.5 of 255 being about 128.
    RenderSettings::SetFogRange(5, 40);
    Frame();
    EXPECT_TRUE(Near(NearBox(), {255, 0, 0})) << NearBox();
    EXPECT_TRUE(Near(FarBox(), {128, 128, 128})) << FarBox();
    RenderSettings::SetFog(false);
    Frame();
    EXPECT_TRUE(Near(FarBox(), {255, 0, 0})) << FarBox();
}

TEST_F(FogSkyTest, ExponentialFogThickensWithDistance) {
    NearAndFar();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(Engine::FogMode::Exponential);
    // White fog leaves the red channel of a red box at full at any distance, so the green channel
    // is what measures the fog: about 18 % at a distance of 4 and 95 % at 60.
    RenderSettings::SetFogColor(Color::White());
    RenderSettings::SetFogDensity(0.05f);
    Frame();
    Rgb nearBox = NearBox(), farBox = FarBox();
    EXPECT_GT(nearBox.r, 250);
    EXPECT_LT(nearBox.g, farBox.g) << nearBox << farBox;
    EXPECT_GT(farBox.g, 200) << farBox;  // exp(-0.05 * 60) leaves 5 % of the red
}

TEST_F(FogSkyTest, GradientSkyRunsFromBottomThroughHorizonToTop) {
    Engine::Camera* camera = AddCamera({0, 0, 0});
    camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    RenderSettings::SetSkyMaterial(Sky());
    Frame();
    // Screen fractions count from the bottom, so 0.99 is the top edge. The horizon is at half
    // height because the camera is not pitched.
    Rgb top = AtFraction(0.5f, 0.99f), horizon = AtFraction(0.5f, 0.5f), bottom = AtFraction(0.5f, 0.01f);
    EXPECT_TRUE(Near(horizon, {255, 255, 255}, 12)) << horizon;
    EXPECT_GT(top.b, top.r + 60) << top;
    EXPECT_GT(bottom.g, bottom.r + 60) << bottom;
    EXPECT_EQ(Engine::Graphics::LastFrameStats().drawCalls, 1);  // the sky triangle
}

TEST_F(FogSkyTest, SkyOfAnotherShaderIsItsColourAndNoSkyIsTheBackground) {
    Engine::Camera* camera = AddCamera({0, 0, 0}, {0, 0, 0}, Color::Red());
    camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    // No sky material is set yet, so the skybox camera falls back to its red background.
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.9f), {255, 0, 0}));
    RenderSettings::SetSkyMaterial(MakeMaterial(Color::Green(), "Unlit"));
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.9f), {0, 255, 0}));
    // The same green above and below the horizon shows a flat fill and no gradient.
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.1f), {0, 255, 0}));
    // A solid-colour camera ignores the sky.
    camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.9f), {255, 0, 0}));
}

// The scene carries its look on a component; enabling it makes its values current.
TEST_F(FogSkyTest, SettingsComponentAppliesWhenEnabled) {
    auto* go = Engine::GameObject::Create("Look");
    // Switched off before the component is added, so it cannot be enabled early and the sky set
    // below by the static call stays current until the object is activated.
    go->SetActive(false);
    auto* settings = go->AddComponent<RenderSettings>();
    (void)settings;
    EXPECT_FALSE(RenderSettings::Fog());
    Engine::Material* sky = Sky();
    RenderSettings::SetSkyMaterial(sky);
    EXPECT_EQ(RenderSettings::SkyMaterial(), sky);
    go->SetActive(true);  // the component's own values: no fog, no sky
    EXPECT_EQ(RenderSettings::SkyMaterial(), nullptr);
}

}  // namespace
