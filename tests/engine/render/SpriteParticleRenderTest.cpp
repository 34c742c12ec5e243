// World-space pictures and particle billboards on pixels.
#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

using Engine::Color;

class SpriteRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        texture = std::make_unique<Engine::Texture>(2, 1);
        texture->SetFiltered(false);
        const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};  // red, green
        std::copy(px, px + 8, texture->Pixels());
        texture->MarkChanged();
    }
    Engine::SpriteRenderer* AddSprite(Engine::Vector3 at) {
        auto* go = Engine::GameObject::Create("Sprite");
        go->GetTransform().SetPosition(at);
        auto* s = go->AddComponent<Engine::SpriteRenderer>();
        s->SetSprite(texture.get());
        s->SetSize({4, 4});
        return s;
    }
    std::unique_ptr<Engine::Texture> texture;
};

// The picture reads left to right as seen by a camera looking along +z, unless flipped.
TEST_F(SpriteRenderTest, PictureFacesTheCameraUnmirroredAndFlipsOnRequest) {
    AddCamera({0, 0, -10});
    Engine::SpriteRenderer* sprite = AddSprite({0, 0, 0});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.45f, 0.5f), {255, 0, 0})) << AtFraction(0.45f, 0.5f);
    EXPECT_TRUE(Near(AtFraction(0.55f, 0.5f), {0, 255, 0})) << AtFraction(0.55f, 0.5f);
    sprite->SetFlipX(true);
    sprite->SetColor({1, 1, 1, 0.5f});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.45f, 0.5f), {0, 128, 0}, 8)) << AtFraction(0.45f, 0.5f);
    sprite->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.45f, 0.5f), {0, 0, 0})) << AtFraction(0.45f, 0.5f);
}

// Sprites with the same texture and material share one draw.
TEST_F(SpriteRenderTest, SpritesOfOneTextureShareADraw) {
    AddCamera({0, 0, -30});
    for (int i = 0; i < 20; ++i)
        AddSprite({float(i) - 10, 0, 0});
    Frame();
    EXPECT_EQ(Engine::Graphics::LastFrameStats().quads, 20);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().drawCalls, 1);
}

// Particles are billboards: a burst in front of the camera colours the screen around its centre.
TEST_F(RenderFixture, ParticleBurstShowsAsBillboards) {
    AddCamera({0, 0, -5});
    auto* go = Engine::GameObject::Create("Burst");
    go->SetActive(false);
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    ps->SetBurstCount(1);
    ps->SetRateOverTime(0);
    ps->SetStartSpeed(0, 0);
    ps->SetStartLifetime(10, 10);
    go->SetActive(true);
    Frame();
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {255, 255, 255})) << AtFraction(0.5f, 0.5f);
    // Seen from the side the quad still faces the camera.
    Engine::Camera::Main()->GetTransform().SetPosition({-5, 0, 0});
    Engine::Camera::Main()->GetTransform().SetEulerAngles({0, 90, 0});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {255, 255, 255})) << AtFraction(0.5f, 0.5f);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().quads, 1);
}

}  // namespace
