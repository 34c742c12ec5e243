/*
 * Creates an application without a fixture, adds one active object and steps a single frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

TEST(Smoke, CreatesObject) {
    Engine::Application app;
    auto* go = Engine::GameObject::Create("A");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->IsActiveInHierarchy());
    app.Step(0.016f);
}
