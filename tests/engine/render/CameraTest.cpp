// Cameras: world <-> viewport <-> screen, screen rays, the main camera, and (on pixels) depth
// order, viewports and culling masks.
#include <glm/geometric.hpp>

#include "RenderFixture.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Camera;
using Engine::Color;
using Engine::GameObject;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

class CameraMathTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(800, 600);
    }
    Camera* MakeCamera(Vector3 position, Vector3 euler, Rect viewport = {0, 0, 1, 1}) {
        auto* go = GameObject::Create("Camera");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->SetViewportRect(viewport);
        return c;
    }
};

struct ProjectionCase {
    const char* name;
    bool orthographic;
    Rect viewport;
    Vector3 euler;
};

class CameraProjectionTest : public CameraMathTest, public ::testing::WithParamInterface<ProjectionCase> {};

// A world point maps to the screen and the ray back through that screen point passes through
// the world point, for perspective and orthographic cameras with full and partial viewports.
TEST_P(CameraProjectionTest, ScreenRaysPassThroughTheProjectedPoint) {
    const ProjectionCase& p = GetParam();
    Camera* c = MakeCamera({1, 2, -8}, p.euler, p.viewport);
    c->SetOrthographic(p.orthographic);
    const Vector3 points[] = {{1, 2, 0}, {3, 1, 4}, {-2, 4, 2}, {0.5f, -1, 10}};
    for (Vector3 world : points) {
        Vector3 screen = c->WorldToScreenPoint(world);
        Engine::Ray ray = c->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        Vector3 toPoint = world - ray.origin;
        float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.0f, 2e-3f)
            << "world " << world.x << "," << world.y << "," << world.z;
        // z is the distance in front of the camera, and ViewportToWorldPoint inverts the mapping.
        Vector3 viewport = c->WorldToViewportPoint(world);
        Vector3 back = c->ViewportToWorldPoint(viewport);
        EXPECT_NEAR(glm::length(back - world), 0.0f, 2e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraProjectionTest,
    ::testing::Values(ProjectionCase{"Perspective", false, {0, 0, 1, 1}, {0, 0, 0}},
                      ProjectionCase{"PerspectiveTurned", false, {0, 0, 1, 1}, {15, 30, 0}},
                      ProjectionCase{"PerspectiveRightHalf", false, {0.5f, 0, 0.5f, 1}, {5, -10, 0}},
                      ProjectionCase{"OrthographicTopQuarter", true, {0, 0.75f, 1, 0.25f}, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraMathTest, ViewportIsZeroToOneFromTheLowerLeftOfTheCameraRectangle) {
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f});
    Vector3 ahead = c->WorldToViewportPoint({0, 0, 7});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 7.0f, 1e-4f);
    Vector3 rightUp = c->WorldToViewportPoint({1, 1, 7});
    EXPECT_GT(rightUp.x, 0.5f);
    EXPECT_GT(rightUp.y, 0.5f);
    // The camera's rectangle is the upper right quarter of 800 x 600.
    Vector3 screen = c->ViewportToScreenPoint({0, 0, 1});
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    Vector3 centre = c->WorldToScreenPoint({0, 0, 7});
    EXPECT_NEAR(centre.x, 600.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 450.0f, 1e-2f);
    // Behind the camera: negative depth.
    EXPECT_LT(c->WorldToViewportPoint({0, 0, -3}).z, 0.0f);
}

TEST_F(CameraMathTest, MainIsTheMarkedCameraElseTheLowestDepthActiveOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* high = MakeCamera({0, 0, 0}, {0, 0, 0});
    high->SetDepth(5);
    Camera* low = MakeCamera({0, 0, 0}, {0, 0, 0});
    low->SetDepth(-1);
    EXPECT_EQ(Camera::Main(), low);
    high->SetMain(true);
    EXPECT_EQ(Camera::Main(), high);
    high->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), low);
    ASSERT_EQ(Camera::AllCameras().size(), 1u);
    high->GetGameObject().SetActive(true);
    std::vector<Camera*> order = Camera::AllCameras();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], low);
    EXPECT_EQ(order[1], high);
}

// Draw order follows depth: the later camera draws over the earlier one inside its viewport only.
class CameraRenderTest : public RenderFixture {};

TEST_F(CameraRenderTest, HigherDepthDrawsOverInsideItsViewport) {
    Camera* full = AddCamera({0, 0, -10}, {0, 0, 0}, Color::Green());
    Camera* right = AddCamera({0, 0, -10}, {0, 0, 0}, Color::Red());
    right->SetViewportRect({0.5f, 0, 0.5f, 1});
    full->SetDepth(0);
    right->SetDepth(1);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.25f, 0.5f), {0, 255, 0})) << AtFraction(0.25f, 0.5f);
    EXPECT_TRUE(Near(AtFraction(0.75f, 0.5f), {255, 0, 0})) << AtFraction(0.75f, 0.5f);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().cameras, 2);
    right->SetDepth(-1);  // now drawn first and covered
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.75f, 0.5f), {0, 255, 0})) << AtFraction(0.75f, 0.5f);
}

TEST_F(CameraRenderTest, ObjectsOutsideTheCullingMaskAreNotDrawn) {
    Camera* camera = AddCamera({0, 0, -10});
    Engine::MeshRenderer* box =
        AddPrimitive(Engine::PrimitiveType::Box, {0, 0, 0}, MakeMaterial(Color::Red()), {3, 3, 3});
    box->GetGameObject().SetLayer(5);
    camera->SetCullingMask(~(1 << 5));
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 0, 0})) << AtFraction(0.5f, 0.5f);
    camera->SetCullingMask(1 << 5);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {255, 0, 0})) << AtFraction(0.5f, 0.5f);
}

// Objects out of view are not drawn at all; objects that reach into the view from outside are.
TEST_F(CameraRenderTest, OnlyObjectsOutOfViewAreCulled) {
    AddCamera({0, 0, -10});
    Engine::Material* red = MakeMaterial(Color::Red());
    AddPrimitive(Engine::PrimitiveType::Box, {0, 0, -20}, red);  // behind
    AddPrimitive(Engine::PrimitiveType::Box, {40, 0, 0}, red);   // far to the right
    Frame();
    EXPECT_EQ(Engine::Graphics::LastFrameStats().culled, 2);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().instances, 0);
    // Centre well left of the view, its long side reaching in.
    AddPrimitive(Engine::PrimitiveType::Box, {-14, 0, 0}, red, {20, 1, 1});
    Frame();
    EXPECT_EQ(Engine::Graphics::LastFrameStats().instances, 1);
    EXPECT_TRUE(Near(AtFraction(0.02f, 0.5f), {255, 0, 0})) << AtFraction(0.02f, 0.5f);
}

// The vertex wave may push a surface into view: the reach of "_WaveAmplitude" counts.
TEST_F(CameraRenderTest, WaveReachKeepsAnObjectJustOutsideTheView) {
    Camera* camera = AddCamera({0, 0, -10});
    // Just above the top edge of the view at z = 0 (half height 10 * tan 30 = 5.77).
    Engine::Material* wave = MakeMaterial(Color::Red());
    wave->SetFloat("_WaveAmplitude", 2.0f);
    wave->SetFloat("_WaveSpeed", 1.0f);
    Engine::Shader::SetGlobalFloat("_CustomTime", float(M_PI / 2));
    AddPrimitive(Engine::PrimitiveType::Sphere, {0, 7.0f, 0}, wave);
    Frame();
    EXPECT_EQ(Engine::Graphics::LastFrameStats().instances, 1);
    Engine::Vector3 top = camera->WorldToScreenPoint({0, 5.5f, 0});
    EXPECT_TRUE(Near(At(WIDTH / 2, int(top.y)), {255, 0, 0})) << At(WIDTH / 2, int(top.y));
}

// A camera whose object is switched off draws nothing (the merge and battle cameras take turns).
TEST_F(CameraRenderTest, DeactivatedCameraDrawsNothing) {
    Camera* a = AddCamera({0, 0, -10}, {0, 0, 0}, Color::Green());
    Camera* b = AddCamera({0, 0, -10}, {0, 0, 0}, Color::Blue());
    b->SetDepth(1);
    b->GetGameObject().SetActive(false);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 255, 0}));
    a->GetGameObject().SetActive(false);
    b->GetGameObject().SetActive(true);
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 0, 255}));
    EXPECT_EQ(Engine::Graphics::LastFrameStats().cameras, 1);
}

}  // namespace
