// Shadow settings and flags as a scene authors them, and the device's limit over them.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "support/EngineFixture.h"

namespace {

using Engine::RenderSettings;
using Engine::ShadowMode;

// RenderSettings is reached through static calls, so its values would carry over from one test to
// the next. Resetting it on both sides of each test keeps a limit set here from reaching any
// other.
class ShadowSettingsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RenderSettings::Reset();
    }
    void TearDown() override {
        RenderSettings::Reset();
        EngineFixture::TearDown();
    }
    // Looks at the active scene's root objects only, so a nested object is not found, and the
    // first root of that name decides the result.
    Engine::MeshRenderer* Renderer(const char* name) {
        for (const auto& root : App().Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetName() == name) return root->GetComponent<Engine::MeshRenderer>();
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
};

TEST_F(ShadowSettingsTest, DefaultsAreASoftShadowMapCastAndReceivedByAll) {
    EXPECT_EQ(RenderSettings::Shadows(), ShadowMode::Map);
    EXPECT_EQ(RenderSettings::ShadowLimit(), ShadowMode::Map);
    EXPECT_EQ(RenderSettings::EffectiveShadows(), ShadowMode::Map);
    // Only the sign is checked, so the default strength and softness can be retuned without
    // touching this test.
    EXPECT_GT(RenderSettings::ShadowStrength(), 0.0f);
    EXPECT_GT(RenderSettings::ShadowSoftness(), 0.0f);
    auto* go = Engine::GameObject::Create("Thing");
    auto* r = go->AddComponent<Engine::MeshRenderer>();
    EXPECT_TRUE(r->CastsShadows());
    EXPECT_TRUE(r->ReceivesShadows());
}

TEST_F(ShadowSettingsTest, SceneAuthorsItsShadowsAndFlags) {
    ASSERT_TRUE(App().Scenes().LoadScene("Shadows"));
    // These numbers repeat what the "Shadows" scene holds, so a change to that scene has to be
    // made here too.
    EXPECT_EQ(RenderSettings::Shadows(), ShadowMode::Blob);
    EXPECT_FLOAT_EQ(RenderSettings::ShadowStrength(), 0.45f);
    EXPECT_FLOAT_EQ(RenderSettings::ShadowDistance(), 25.0f);
    EXPECT_FLOAT_EQ(RenderSettings::ShadowSoftness(), 0.3f);
    EXPECT_EQ(RenderSettings::ShadowResolution(), 1024);
    EXPECT_FLOAT_EQ(RenderSettings::BlobShadowHeight(), 0.5f);
    // Casting and receiving are separate flags: the floor takes shadows without throwing one.
    EXPECT_FALSE(Renderer("Floor")->CastsShadows());
    EXPECT_TRUE(Renderer("Floor")->ReceivesShadows());
    EXPECT_FALSE(Renderer("Glow")->ReceivesShadows());
    EXPECT_TRUE(Renderer("Rock")->CastsShadows());
    // Headless: the Null renderer runs frames and draws no shadow work.
    RunFrames(3);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().shadowDrawCalls, 0);
}

// A slow device caps shadows once; scenes loaded later keep their own mode but draw within the cap.
TEST_F(ShadowSettingsTest, TheDeviceLimitOutlivesSceneLoadsAndCapsTheirMode) {
    // Set before the load, so the checks below would catch a load that overwrote the limit.
    RenderSettings::SetShadowLimit(ShadowMode::Off);
    ASSERT_TRUE(App().Scenes().LoadScene("Shadows"));
    // The scene's own mode is kept beside the limit, and only the effective mode combines them:
    // Blob under a limit of Off gives Off.
    EXPECT_EQ(RenderSettings::Shadows(), ShadowMode::Blob);
    EXPECT_EQ(RenderSettings::ShadowLimit(), ShadowMode::Off);
    EXPECT_EQ(RenderSettings::EffectiveShadows(), ShadowMode::Off);
    RenderSettings::SetShadowLimit(ShadowMode::Map);
    EXPECT_EQ(RenderSettings::EffectiveShadows(), ShadowMode::Blob);  // a cap never raises
    // The other way round: Map wanted under a Blob limit gives Blob, so the lower of the two wins
    // whichever side it is on.
    RenderSettings::SetShadows(ShadowMode::Map);
    RenderSettings::SetShadowLimit(ShadowMode::Blob);
    EXPECT_EQ(RenderSettings::EffectiveShadows(), ShadowMode::Blob);
}

}  // namespace
