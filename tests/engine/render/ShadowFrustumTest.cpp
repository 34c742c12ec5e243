// Fitting a shadow map to what a camera sees: which casters it keeps, how tight it is, and that
// it does not slide under a camera that moves a little.
#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ShadowFrustum.h"
#include "support/EngineFixture.h"

namespace {

using Engine::ShadowFrustum;
using Engine::Vector3;
using Engine::Vector4;

class ShadowFrustumTest : public EngineFixture {
protected:
    // Above and behind a small arena, looking down at it as the battle camera does.
    Engine::Camera* BattleCamera() {
        auto* go = Engine::GameObject::Create("Camera");
        go->GetTransform().SetPosition({0, 12, -9});
        go->GetTransform().SetEulerAngles({50, 0, 0});
        return go->AddComponent<Engine::Camera>();
    }
    Vector3 Project(const ShadowFrustum& f, Vector3 p) const {
        Vector4 c = f.ViewProjection() * Vector4(p, 1.0f);
        return Vector3(c) / c.w;
    }
    static bool Inside(Vector3 clip) {
        return std::abs(clip.x) <= 1 && std::abs(clip.y) <= 1 && std::abs(clip.z) <= 1;
    }

    const Vector3 sun = glm::normalize(Vector3(0.4f, -1.0f, 0.6f));
    ShadowFrustum frustum;
    std::vector<uint8_t> keep;
};

TEST_F(ShadowFrustumTest, KeepsCastersWhoseShadowsCanShowAndDropsTheRest) {
    Engine::Camera* camera = BattleCamera();
    const std::vector<ShadowFrustum::Caster> casters = {
        {{0, 0.5f, 0}, 0.6f},    // a hero in the middle of the view
        {{-3, 1, 2}, 1.2f},      // an obstacle
        {-sun * 25.0f, 0.5f},    // high up behind the camera, off screen: its shadow lands on the origin
        {{120, 0.5f, 0}, 0.6f},  // far off to the side
    };
    ASSERT_LT(camera->WorldToViewportPoint(casters[2].center).z, 0.0f);
    ShadowFrustum::Settings settings;
    ASSERT_TRUE(frustum.Fit(*camera, sun, casters, settings, keep));
    EXPECT_EQ(keep, (std::vector<uint8_t>{1, 1, 1, 0}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Inside(Project(frustum, casters[size_t(i)].center))) << i;
    // Ground the hero shades, right under it along the light, is inside the map too.
    const Vector3 shade = casters[0].center + sun * (0.5f / -sun.y);
    EXPECT_TRUE(Inside(Project(frustum, shade)));
}

TEST_F(ShadowFrustumTest, NothingToDrawWithoutACasterInView) {
    Engine::Camera* camera = BattleCamera();
    ShadowFrustum::Settings settings;
    EXPECT_FALSE(frustum.Fit(*camera, sun, {}, settings, keep));
    EXPECT_FALSE(frustum.Fit(*camera, sun, {{{80, 0.5f, 0}, 0.6f}}, settings, keep));
    EXPECT_EQ(keep, std::vector<uint8_t>{0});
    // Straight down and straight along the camera's axis still fit (no degenerate basis).
    EXPECT_TRUE(frustum.Fit(*camera, {0, -1, 0}, {{{0, 0.5f, 0}, 0.6f}}, settings, keep));
    EXPECT_TRUE(
        frustum.Fit(*camera, camera->GetTransform().Forward(), {{{0, 0.5f, 0}, 0.6f}}, settings, keep));
}

// A board seen through an orthographic camera straight from above: the map covers the heroes on
// it and drops one standing off the board's view.
TEST_F(ShadowFrustumTest, OrthographicBoardCameraFitsToo) {
    auto* go = Engine::GameObject::Create("Board Camera");
    go->GetTransform().SetPosition({0, 20, 0});
    go->GetTransform().SetEulerAngles({90, 0, 0});
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);
    const std::vector<ShadowFrustum::Caster> heroes = {
        {{-2, 0.5f, -3}, 0.6f}, {{2, 0.5f, 3}, 0.6f}, {{30, 0.5f, 0}, 0.6f}};
    ShadowFrustum::Settings settings;
    ASSERT_TRUE(frustum.Fit(*camera, sun, heroes, settings, keep));
    EXPECT_EQ(keep, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_TRUE(Inside(Project(frustum, heroes[0].center)));
    EXPECT_TRUE(Inside(Project(frustum, heroes[1].center)));
}

// A few figures in a wide view get a map about their size, not the view's; the soft edge sets a
// floor on the texel.
TEST_F(ShadowFrustumTest, FewCastersGetATightMapAndSoftnessSetsTheTexelFloor) {
    Engine::Camera* camera = BattleCamera();
    const std::vector<ShadowFrustum::Caster> squad = {
        {{-1, 0.5f, 0}, 0.6f}, {{1, 0.5f, 0.5f}, 0.6f}, {{0, 0.5f, -1}, 0.6f}};
    ShadowFrustum::Settings settings;
    settings.softness = 0;
    settings.resolution = 1024;
    ASSERT_TRUE(frustum.Fit(*camera, sun, squad, settings, keep));
    const float width = frustum.TexelSize().x * 1024, height = frustum.TexelSize().y * 1024;
    EXPECT_LT(width, 8.0f);
    EXPECT_LT(height, 8.0f);
    for (const ShadowFrustum::Caster& c : squad)
        EXPECT_TRUE(Inside(Project(frustum, c.center)));
    // The whole ground in view (a wide caster) widens the map to the view.
    std::vector<ShadowFrustum::Caster> withBoulder = squad;
    withBoulder.push_back({{0, 0, 10}, 30.0f});
    ASSERT_TRUE(frustum.Fit(*camera, sun, withBoulder, settings, keep));
    EXPECT_GT(frustum.TexelSize().x * 1024, 15.0f);
    EXPECT_LT(frustum.TexelSize().x * 1024, 2 * (40.0f + 30.0f));  // bounded by the shadow distance

    settings.softness = 0.3f;
    ASSERT_TRUE(frustum.Fit(*camera, sun, squad, settings, keep));
    EXPECT_FLOAT_EQ(frustum.TexelSize().x, 0.1f);
    EXPECT_FLOAT_EQ(frustum.TexelSize().y, 0.1f);
    // The depth spans the casters, not the view: good depth precision.
    EXPECT_LT(frustum.Depth(), 4.0f);
}

// A camera drifting by less than a texel keeps the texel grid where it was: edges do not crawl.
TEST_F(ShadowFrustumTest, TheTexelGridStaysPutUnderASmallCameraMove) {
    Engine::Camera* camera = BattleCamera();
    // A caster wider than the view (a hill), so the view alone bounds the map.
    const std::vector<ShadowFrustum::Caster> casters = {{{0, -100, 5}, 200.0f}};
    ShadowFrustum::Settings settings;
    settings.distance = 30;
    ASSERT_TRUE(frustum.Fit(*camera, sun, casters, settings, keep));
    const Engine::Vector2 texel = frustum.TexelSize();
    auto gridPhase = [&](const ShadowFrustum& f) {
        // Where the world origin falls in texels, modulo one texel.
        Vector3 c = Project(f, {0, 0, 0});
        float tx = (c.x * 0.5f + 0.5f) * float(settings.resolution);
        float ty = (c.y * 0.5f + 0.5f) * float(settings.resolution);
        return Engine::Vector2(tx - std::floor(tx), ty - std::floor(ty));
    };
    const Engine::Vector2 phase = gridPhase(frustum);
    for (float step : {0.004f, 0.013f, 0.021f}) {
        camera->GetTransform().SetPosition(Vector3(step, 12, -9 + step));
        ASSERT_TRUE(frustum.Fit(*camera, sun, casters, settings, keep));
        EXPECT_EQ(frustum.TexelSize(), texel) << step;
        Engine::Vector2 now = gridPhase(frustum);
        // Compared round the circle: 0.99 and 0.01 are near.
        EXPECT_LT(std::abs(std::remainder(now.x - phase.x, 1.0f)), 0.02f) << step;
        EXPECT_LT(std::abs(std::remainder(now.y - phase.y, 1.0f)), 0.02f) << step;
    }
}

}  // namespace
