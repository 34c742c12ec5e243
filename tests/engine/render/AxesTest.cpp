// Pins the world and screen conventions on real pixels: y up, left-handed (looking along +z,
// +x is on the right), screen origin at the lower left.
#include "RenderFixture.h"

using Engine::PrimitiveType;
using Engine::Vector3;

namespace {

struct AxisCase {
    const char* name;
    Vector3 cameraEuler;  // camera at the origin
    Vector3 object;       // where a small box stands
    float fx, fy;         // where it must show, as fractions of the screen
};

class AxesTest : public RenderFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxesTest, ObjectShowsWhereTheConventionsPutIt) {
    const AxisCase& c = GetParam();
    AddCamera({0, 0, 0}, c.cameraEuler);
    AddPrimitive(PrimitiveType::Box, c.object, MakeMaterial(Engine::Color::Red()));
    Frame();
    EXPECT_TRUE(Near(AtFraction(c.fx, c.fy), {255, 0, 0})) << AtFraction(c.fx, c.fy);
    // The mirror point holds nothing.
    EXPECT_TRUE(Near(AtFraction(1 - c.fx, 1 - c.fy), {0, 0, 0})) << AtFraction(1 - c.fx, 1 - c.fy);
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, AxesTest,
    ::testing::Values(AxisCase{"PlusXIsRightLookingAlongZ", {0, 0, 0}, {2, 0, 10}, 0.63f, 0.5f},
                      AxisCase{"PlusYIsUp", {0, 0, 0}, {0, 2, 10}, 0.5f, 0.673f},
                      AxisCase{"TurningRightAboutYLooksAlongX", {0, 90, 0}, {10, 0, -2}, 0.63f, 0.5f},
                      AxisCase{"PitchingDownRaisesTheHorizon", {20, 0, 0}, {0, 0, 10}, 0.5f, 0.815f}),
    [](const auto& info) { return std::string(info.param.name); });

// A box at the origin and one along +x and +y, each in its own colour, seen along +z.
TEST_F(RenderFixture, BoxOnEachAxisLandsOnItsSide) {
    AddCamera({0, 0, -10});
    AddPrimitive(PrimitiveType::Box, {3, 0, 0}, MakeMaterial(Engine::Color::Red()));
    AddPrimitive(PrimitiveType::Box, {0, 3, 0}, MakeMaterial(Engine::Color::Green()));
    AddPrimitive(PrimitiveType::Box, {0, 0, 0}, MakeMaterial(Engine::Color::Blue()));
    Frame();
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    Vector3 red = camera->WorldToScreenPoint({3, 0, 0});
    Vector3 green = camera->WorldToScreenPoint({0, 3, 0});
    EXPECT_GT(red.x, WIDTH / 2.0f);
    EXPECT_GT(green.y, HEIGHT / 2.0f);
    EXPECT_TRUE(Near(At(int(red.x), int(red.y)), {255, 0, 0})) << At(int(red.x), int(red.y));
    EXPECT_TRUE(Near(At(int(green.x), int(green.y)), {0, 255, 0})) << At(int(green.x), int(green.y));
    EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT / 2), {0, 0, 255})) << At(WIDTH / 2, HEIGHT / 2);
    // Lower left stays empty: nothing stands at -x, -y.
    EXPECT_TRUE(Near(AtFraction(0.2f, 0.2f), {0, 0, 0}));
}

// The nearer of two boxes on the same line of sight wins, and an object behind the camera is
// not drawn.
TEST_F(RenderFixture, DepthTestKeepsTheNearerSurface) {
    AddCamera({0, 0, 0});
    AddPrimitive(PrimitiveType::Box, {0, 0, 5}, MakeMaterial(Engine::Color::Green()));
    AddPrimitive(PrimitiveType::Box, {0, 0, 8}, MakeMaterial(Engine::Color::Red()), {4, 4, 1});
    AddPrimitive(PrimitiveType::Box, {0, 0, -5}, MakeMaterial(Engine::Color::Blue()), {50, 50, 1});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 255, 0})) << AtFraction(0.5f, 0.5f);
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.62f), {255, 0, 0})) << AtFraction(0.5f, 0.62f);
    EXPECT_TRUE(Near(AtFraction(0.05f, 0.05f), {0, 0, 0})) << AtFraction(0.05f, 0.05f);
}

}  // namespace
