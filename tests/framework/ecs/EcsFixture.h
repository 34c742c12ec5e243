#pragma once

#include <functional>
#include <string>

#include "EcsTestTypes.h"
#include "engine/core/FramePhase.h"
#include "framework/ecs/EcsWorld.h"
#include "support/EngineFixture.h"

// A headless application with an empty journal. At() runs code inside a chosen frame and phase.
class EcsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EcsTests::Journal::lines.clear();
        EcsTests::SysSlow::delayFrames = 2;
        EcsTests::SysSlow::gate = nullptr;
        EcsTests::JournalingSystem::onRegistered = nullptr;
        EcsTests::CA::countedInEnableHook = 0;
        EcsTests::CA::countedInDisableHook = 0;
    }
    void TearDown() override {
        EcsTests::JournalingSystem::onRegistered = nullptr;
        EngineFixture::TearDown();
    }

    static int Frame() { return Engine::Time::FrameCount(); }
    // The next frame to run.
    static int Next() { return Frame() + 1; }
    // `fn` runs in frame `frame`, in `phase`, before the world's own work of that phase.
    void At(int frame, Engine::FramePhase phase, std::function<void()> fn) {
        App().AddHook(
            phase,
            [frame, fn] {
                if (Engine::Time::FrameCount() == frame) fn();
            },
            -1000);
    }
    Ambrel::Core::ECS::EcsWorld& World() { return *Ambrel::Core::ECS::EcsWorld::Instance(); }

    template <class S>
    S* AddSystem(const std::string& objectName = "Systems") {
        Engine::GameObject* go = Engine::GameObject::Create(objectName);
        return go->AddComponent<S>();
    }
    template <class C>
    Engine::GameObject* EntityWith(const std::string& name) {
        Engine::GameObject* go = EcsTests::MakeEntity(name);
        go->AddComponent<C>();
        return go;
    }
    static std::string L(int frame, const std::string& rest) { return std::to_string(frame) + ":" + rest; }
};
