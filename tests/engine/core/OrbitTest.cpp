// The demo mover: a circle about the starting point, turning the way +y turns, tipped by its tilt.
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Orbit.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Vector3;

struct OrbitCase {
    const char* name;
    float tilt;
    Vector3 quarterTurn;  // offset from the centre after a quarter turn from phase 0
    Vector3 halfTurn;
};

class OrbitTest : public EngineFixture, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(OrbitTest, CirclesTheStartingPoint) {
    auto* go = Engine::GameObject::Create("Mover");
    go->GetTransform().SetPosition({1, 2, 3});
    go->SetActive(false);
    auto* orbit = go->AddComponent<Engine::Orbit>();
    orbit->SetRadius(2);
    orbit->SetSpeed(90 * 60);  // a quarter turn per 1/60 s frame
    orbit->SetTilt(GetParam().tilt);
    go->SetActive(true);
    RunFrames(1);  // starts at phase 0, then turns
    Vector3 centre{1, 2, 3};
    EXPECT_NEAR(glm::length(go->GetTransform().GetPosition() - centre - GetParam().quarterTurn * 2.0f), 0,
                1e-3f);
    RunFrames(1);
    Vector3 half = go->GetTransform().GetPosition() - centre;
    EXPECT_NEAR(glm::length(half - GetParam().halfTurn * 2.0f), 0, 1e-3f)
        << half.x << " " << half.y << " " << half.z;
}

INSTANTIATE_TEST_SUITE_P(Tilts, OrbitTest,
                         ::testing::Values(OrbitCase{"Flat", 0, {1, 0, 0}, {0, 0, -1}},
                                           OrbitCase{"Upright", 90, {1, 0, 0}, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
