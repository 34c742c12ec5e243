#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace {

// A touch on the screen picks what the camera sees under it: the ray comes from the camera.
class CameraRayTest : public PhysicsFixture {};

TEST_F(CameraRayTest, ScreenPointPicksTheColliderUnderIt) {
    StaticBox("Near", {0, 0, 5}, {1, 1, 1});
    StaticBox("Right", {4, 0, 5}, {1, 1, 1});
    auto* go = GameObject::Create("Camera");
    go->GetTransform().SetPosition({0, 0, -5});
    auto* camera = go->AddComponent<Camera>();
    RunFrames(1);

    Vector2 centre(Screen::Width() * 0.5f, Screen::Height() * 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(centre), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Near");
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f) << "the near face";

    // Right of centre on screen is +x in the world (the engine's left-handed convention).
    Vector3 onScreen = camera->WorldToScreenPoint({4, 0, 5});
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({onScreen.x, onScreen.y}), hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Right");
    EXPECT_GT(onScreen.x, centre.x);

    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({0.0f, 0.0f}), hit)) << "nothing in the corner";
}

}  // namespace
