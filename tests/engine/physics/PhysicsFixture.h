#pragma once

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/support/EngineFixture.h"

// The engine fixture (0.02 s physics step) with builders for simple bodies; layer settings are
// process-wide, so they are reset after each test.
class PhysicsFixture : public EngineFixture {
protected:
    static constexpr float STEP = 0.02f;

    void TearDown() override {
        EngineFixture::TearDown();
        Engine::Physics::ResetLayerCollisionMatrix();
        Engine::Physics::SetQueriesHitTriggers(true);
    }

    // Frames of exactly one physics step each.
    void RunSteps(int n) { RunFrames(n, STEP); }

    static Engine::GameObject* Make(const char* name, Engine::Vector3 position, int layer = 0) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        go->SetLayer(layer);
        return go;
    }
    static Engine::BoxCollider* StaticBox(const char* name, Engine::Vector3 position, Engine::Vector3 size,
                                          int layer = 0) {
        auto* box = Make(name, position, layer)->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static Engine::SphereCollider* StaticSphere(const char* name, Engine::Vector3 position, float radius,
                                                int layer = 0) {
        auto* sphere = Make(name, position, layer)->AddComponent<Engine::SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }
    // The 40 × 40 ground, top face at y = 0.
    static Engine::BoxCollider* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
};
