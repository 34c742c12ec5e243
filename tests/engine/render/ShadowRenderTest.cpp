// Shadows on real pixels: where a shadow map's shadow lands, that nothing else darkens (no acne,
// no gap at the caster's foot), the blob fallback, the flags and the off setting.
#include <glm/geometric.hpp>

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Light.h"

namespace {

using Engine::Color;
using Engine::PrimitiveType;
using Engine::RenderSettings;
using Engine::ShadowMode;
using Engine::Vector3;

// Seen from straight above: a white ground 20 m across, a 2 m box standing at the origin, the sun
// shining along +x and down at 45 degrees. The box's shadow covers x 1..3, z -1..1.
class ShadowRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        AddCamera({0, 15, 0}, {90, 0, 0});
        auto* sun = Engine::GameObject::Create("Sun");
        sun->GetTransform().SetForward(glm::normalize(Vector3(1, -1, 0)));
        sun->AddComponent<Engine::Light>();
        RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
        ground =
            AddPrimitive(PrimitiveType::Plane, {0, 0, 0}, MakeMaterial(Color::White(), "Lit"), {2, 1, 2});
        box = AddPrimitive(PrimitiveType::Box, {0, 1, 0}, MakeMaterial({0.8f, 0.5f, 0.3f, 1}, "Lit"),
                           {2, 2, 2});
    }

    Rgb Ground(float x, float z) const {
        Vector3 p = Engine::Camera::Main()->WorldToScreenPoint({x, 0, z});
        return At(int(p.x), int(p.y));
    }
    // The ground with no shadow at all, as the Off setting draws it.
    Rgb Unshadowed() {
        const ShadowMode mode = RenderSettings::Shadows();
        RenderSettings::SetShadows(ShadowMode::Off);
        Frame();
        Rgb lit = Ground(-4, 4);
        RenderSettings::SetShadows(mode);
        return lit;
    }

    Engine::MeshRenderer* ground = nullptr;
    Engine::MeshRenderer* box = nullptr;
};

// Ground points well away from the box and its shadow, in every direction.
const Engine::Vector2 OPEN_GROUND[] = {{-3, 0}, {-5, -4}, {5, 0}, {6, 4}, {2, 3}, {2, -3}, {-2, 5}, {0, -5}};

TEST_F(ShadowRenderTest, MapShadowFallsBehindTheBoxAndNowhereElse) {
    const Rgb lit = Unshadowed();
    RenderSettings::SetShadows(ShadowMode::Map);
    Frame();
    // Open ground is exactly as bright as without shadows: no speckles of acne anywhere.
    for (Engine::Vector2 p : OPEN_GROUND)
        EXPECT_TRUE(Near(Ground(p.x, p.y), lit, 3)) << p.x << ", " << p.y << ": " << Ground(p.x, p.y) << lit;
    // The shadow: dark, even, and reaching right to the box's foot (no gap of lit ground).
    const Rgb shadow = Ground(2, 0);
    EXPECT_LT(shadow.r, lit.r - 80) << shadow << lit;
    for (Engine::Vector2 p : {Engine::Vector2{1.5f, 0.5f}, {2.6f, -0.6f}, {1.2f, 0.0f}, {1.2f, -0.8f}})
        EXPECT_TRUE(Near(Ground(p.x, p.y), shadow, 8)) << p.x << ", " << p.y << ": " << Ground(p.x, p.y);
    // The light side of the box's foot is lit.
    EXPECT_TRUE(Near(Ground(-1.3f, 0), lit, 3)) << Ground(-1.3f, 0);
    // Ambient light stays in the shadow: 0.2 ambient + 40 % of the light.
    EXPECT_GT(shadow.r, 100) << shadow;

    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    EXPECT_EQ(stats.shadowCasters, 1);  // the box; the ground faces the light and casts nothing
    EXPECT_EQ(stats.shadowDrawCalls, 1);
    EXPECT_EQ(stats.drawCalls, 3);  // the shadow map, then the box and the ground
}

// Level floors are often flat boxes, which do cast: the floor still does not shadow itself, and
// the box's shadow still lands on it.
TEST_F(ShadowRenderTest, FloorBoxDoesNotShadowItself) {
    RenderSettings::SetShadowSoftness(0);  // the finest texels the fit gives: the hardest case
    ground->SetPrimitive(PrimitiveType::Box);
    ground->GetTransform().SetPosition({0, -0.1f, 0});
    ground->GetTransform().SetLocalScale({20, 0.2f, 20});
    const Rgb lit = Unshadowed();
    RenderSettings::SetShadows(ShadowMode::Map);
    Frame();
    for (Engine::Vector2 p : OPEN_GROUND)
        EXPECT_TRUE(Near(Ground(p.x, p.y), lit, 3)) << p.x << ", " << p.y << ": " << Ground(p.x, p.y) << lit;
    EXPECT_LT(Ground(2, 0).r, lit.r - 80) << Ground(2, 0) << lit;
    EXPECT_LT(Ground(1.2f, 0).r, lit.r - 80) << Ground(1.2f, 0) << lit;
    EXPECT_EQ(Engine::Graphics::LastFrameStats().shadowCasters, 2);
    // Nor does it lay a blob over itself.
    RenderSettings::SetShadows(ShadowMode::Blob);
    Frame();
    for (Engine::Vector2 p : OPEN_GROUND)
        EXPECT_TRUE(Near(Ground(p.x, p.y), lit, 2)) << p.x << ", " << p.y << ": " << Ground(p.x, p.y) << lit;
    EXPECT_EQ(Engine::Graphics::LastFrameStats().shadowCasters, 1);
}

// The soft edge: between the shadow and open ground the brightness climbs over several pixels
// rather than in one step.
TEST_F(ShadowRenderTest, MapShadowHasASoftEdge) {
    RenderSettings::SetShadowSoftness(0.4f);
    Frame();
    const Rgb inside = Ground(2, 0), outside = Ground(2, 2);
    int between = 0;
    for (float z = 0.7f; z <= 1.3f; z += 0.05f) {
        Rgb c = Ground(2, z);
        if (c.r > inside.r + 10 && c.r < outside.r - 10) ++between;
    }
    EXPECT_GE(between, 3) << inside << outside;
}

// A standing capsule (a hero's body) lit from the side: its lit half looks exactly as it does
// without shadows (it does not shadow itself), its foot is not cut off from its shadow.
TEST_F(ShadowRenderTest, CapsuleDoesNotShadowItsOwnLitSide) {
    AddPrimitive(PrimitiveType::Capsule, {-4, 1, 3}, MakeMaterial(Color::White(), "Lit"));
    auto surface = [&](float degrees) {
        float a = glm::radians(degrees);
        Vector3 p = Vector3(-4, 1.5f, 3) + 0.5f * Vector3(-std::sin(a), std::cos(a), 0);
        Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(p);
        return At(int(s.x), int(s.y));
    };
    const float angles[] = {-15, 0, 20, 40, 60};
    RenderSettings::SetShadows(ShadowMode::Off);
    Frame();
    std::vector<Rgb> plain;
    for (float a : angles)
        plain.push_back(surface(a));
    const Rgb openGround = Ground(-4, 5);
    RenderSettings::SetShadows(ShadowMode::Map);
    Frame();
    for (size_t i = 0; i < std::size(angles); ++i)
        EXPECT_TRUE(Near(surface(angles[i]), plain[i], 3))
            << angles[i] << ": " << surface(angles[i]) << plain[i];
    // Its shadow starts at its foot: just past the capsule on the shadow side the ground is dark.
    EXPECT_LT(Ground(-3.4f, 3).r, openGround.r - 60) << Ground(-3.4f, 3) << openGround;
}

// A ball resting on the ground overhangs its contact point: the thin crescent of shadow on the
// light side of the contact, seen from low down, is as dark as the rest of its shadow.
TEST_F(ShadowRenderTest, BallShadowReachesUnderItsOverhang) {
    box->GetGameObject().SetActive(false);
    AddPrimitive(PrimitiveType::Sphere, {0, 1, 0}, MakeMaterial(Color::White(), "Lit"), {2, 2, 2});
    Engine::Camera* camera = Engine::Camera::Main();
    camera->GetTransform().SetPosition({0, 0.6f, -3.5f});
    camera->GetTransform().SetEulerAngles({8, 0, 0});
    const Rgb lit = Unshadowed();
    RenderSettings::SetShadows(ShadowMode::Map);
    Frame();
    const Rgb crescent = Ground(-0.1f, -0.2f), beside = Ground(1.0f, -0.8f);
    EXPECT_LT(beside.r, lit.r - 80) << beside << lit;
    EXPECT_TRUE(Near(crescent, beside, 12)) << crescent << beside;
    EXPECT_TRUE(Near(Ground(-1.5f, -0.35f), lit, 3)) << Ground(-1.5f, -0.35f);
}

// A vertex wave moves the shadow with the surface ("_CustomTime" swells the ball).
TEST_F(ShadowRenderTest, VertexWaveShapesTheShadowToo) {
    box->GetGameObject().SetActive(false);
    Engine::Material* wave = MakeMaterial(Color::White(), "Lit");
    wave->SetFloat("_WaveAmplitude", 0.5f);
    wave->SetFloat("_WaveSpeed", 1.0f);
    AddPrimitive(PrimitiveType::Sphere, {0, 1, 0}, wave, {2, 2, 2});
    const Rgb lit = Unshadowed();
    RenderSettings::SetShadows(ShadowMode::Map);
    Frame();
    EXPECT_TRUE(Near(Ground(3.4f, 0), lit, 3)) << Ground(3.4f, 0);
    Engine::Shader::SetGlobalFloat("_CustomTime", float(M_PI / 2));
    Frame();
    EXPECT_LT(Ground(3.4f, 0).r, lit.r - 80) << Ground(3.4f, 0);
}

// Which renderers cast and receive: each case leaves the spot behind the box unshadowed.
struct FlagCase {
    const char* name;
    void (*apply)(Engine::MeshRenderer& ground, Engine::MeshRenderer& box);
};

class ShadowFlagTest : public ShadowRenderTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ShadowFlagTest, SpotBehindTheBoxStaysLit) {
    const Rgb lit = Unshadowed();
    Frame();
    ASSERT_LT(Ground(2, 0).r, lit.r - 80) << "the shadow must be there before the change";
    GetParam().apply(*ground, *box);
    Frame();
    EXPECT_TRUE(Near(Ground(2, 0), lit, 3)) << Ground(2, 0) << lit;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ShadowFlagTest,
    ::testing::Values(
        FlagCase{"CasterSwitchedOff", [](auto&, auto& box) { box.SetCastShadows(false); }},
        FlagCase{"ReceiverSwitchedOff", [](auto& ground, auto&) { ground.SetReceiveShadows(false); }},
        FlagCase{"TransparentCasterCastsNone",
                 [](auto&, auto& box) { box.GetMaterial()->SetTransparent(true); }},
        FlagCase{"ShadowsOff", [](auto&, auto&) { RenderSettings::SetShadows(ShadowMode::Off); }},
        FlagCase{"DeviceLimitOff", [](auto&, auto&) { RenderSettings::SetShadowLimit(ShadowMode::Off); }},
        FlagCase{"ZeroStrength", [](auto&, auto&) { RenderSettings::SetShadowStrength(0); }},
        // The ground is 15 m from the eye; shadows have faded out by 14.
        FlagCase{"BeyondTheShadowDistance", [](auto&, auto&) { RenderSettings::SetShadowDistance(14); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowRenderTest, OffDrawsNoShadowWork) {
    RenderSettings::SetShadows(ShadowMode::Off);
    Frame();
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    EXPECT_EQ(stats.shadowDrawCalls, 0);
    EXPECT_EQ(stats.shadowCasters, 0);
    EXPECT_EQ(stats.drawCalls, 2);
}

// Blob: a soft dark disc round the box's foot on every side, nothing behind it, open ground as
// without shadows.
TEST_F(ShadowRenderTest, BlobDarkensTheGroundAroundTheFootOnly) {
    const Rgb lit = Unshadowed();
    RenderSettings::SetShadows(ShadowMode::Blob);
    Frame();
    for (Engine::Vector2 p : OPEN_GROUND)
        EXPECT_TRUE(Near(Ground(p.x, p.y), lit, 2)) << p.x << ", " << p.y << ": " << Ground(p.x, p.y) << lit;
    EXPECT_TRUE(Near(Ground(2.2f, 0), lit, 2)) << Ground(2.2f, 0);  // no cast shadow behind the box
    const Rgb east = Ground(1.3f, 0);
    EXPECT_LT(east.r, lit.r - 25) << east << lit;
    for (Engine::Vector2 p : {Engine::Vector2{-1.3f, 0}, {0, 1.3f}, {0, -1.3f}})
        EXPECT_TRUE(Near(Ground(p.x, p.y), east, 4))
            << p.x << ", " << p.y << ": " << Ground(p.x, p.y) << east;
    // Darker nearer the foot: the disc's edge is soft.
    EXPECT_LT(Ground(1.25f, 0).r, Ground(1.6f, 0).r) << Ground(1.25f, 0) << Ground(1.6f, 0);

    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    EXPECT_EQ(stats.shadowCasters, 1);
    EXPECT_EQ(stats.shadowDrawCalls, 2);
}

// A figure of several parts darkens the ground once, not once per part; a caster high above the
// ground leaves none; the device limit turns a scene's map into blobs.
TEST_F(ShadowRenderTest, BlobsOfOneFigureDarkenOnceAndHighCastersNone) {
    RenderSettings::SetShadows(ShadowMode::Blob);
    Frame();
    const Rgb single = Ground(1.3f, 0);
    AddPrimitive(PrimitiveType::Box, {0, 1, 0}, MakeMaterial(Color::White(), "Lit"), {1.9f, 1.9f, 1.9f});
    AddPrimitive(PrimitiveType::Box, {0, 2.5f, 0}, MakeMaterial(Color::White(), "Lit"), {1.5f, 1, 1.5f});
    AddPrimitive(PrimitiveType::Sphere, {-5, 12, -4}, MakeMaterial(Color::White(), "Lit"));
    Frame();
    EXPECT_TRUE(Near(Ground(1.3f, 0), single, 2)) << Ground(1.3f, 0) << single;
    EXPECT_TRUE(Near(Ground(-5, -4), Ground(-3, 0), 2)) << Ground(-5, -4);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().shadowCasters, 3);

    RenderSettings::SetShadows(ShadowMode::Map);
    RenderSettings::SetShadowLimit(ShadowMode::Blob);
    Frame();
    EXPECT_EQ(Engine::Graphics::LastFrameStats().shadowDrawCalls, 2);
    EXPECT_TRUE(Near(Ground(1.3f, 0), single, 2)) << Ground(1.3f, 0) << single;
}

}  // namespace
