#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/async/TaskCompletionSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/ecs/EntityComponent.h"
#include "framework/ecs/OnComponentSystem.h"
#include "framework/ecs/OnEntitySystem.h"

// Components and systems of the ECS tests. Every system writes what happens to it into Journal
// as "<frame>:<system>:<event>[:<entity object>]", so a test reads the order of events across
// systems and frames.
namespace EcsTests {

using Ambrel::Core::ECS::Entity;

struct Journal {
    static inline std::vector<std::string> lines;
    static void Write(const std::string& who, const std::string& what) {
        lines.push_back(std::to_string(Engine::Time::FrameCount()) + ":" + who + ":" + what);
    }
    static int Count(const std::string& fragment);
    static int IndexOf(const std::string& line);
    static std::vector<std::string> Matching(const std::string& fragment);
};

class CA : public Ambrel::Core::ECS::EntityComponent<CA> {
    ENGINE_OBJECT(CA, Ambrel::Core::ECS::EntityComponent<CA>)
public:
    // What the hooks saw: whether the component counted inside them.
    static inline int countedInEnableHook = 0;
    static inline int countedInDisableHook = 0;
    static inline int creations = 0;

protected:
    void OnComponentCreation() override { ++creations; }
    void OnComponentEnable() override;
    void OnComponentDisable() override;
};

class CB : public Ambrel::Core::ECS::EntityComponent<CB> {
    ENGINE_OBJECT(CB, Ambrel::Core::ECS::EntityComponent<CB>)
};

class CC : public Ambrel::Core::ECS::EntityComponent<CC> {
    ENGINE_OBJECT(CC, Ambrel::Core::ECS::EntityComponent<CC>)
};

// A subclass of a component class has a class ID of its own.
class CASub : public CA {
    ENGINE_OBJECT(CASub, CA)
};

// Journals every hook under its short class name; the per-frame hooks also journal the names of
// the affected entities ("update:E1,E2").
class JournalingSystem : public Ambrel::Core::ECS::OnEntitySystem {
    ENGINE_OBJECT(JournalingSystem, Ambrel::Core::ECS::OnEntitySystem)
public:
    int disposed = 0;             // per-entity disposables disposed
    bool tieDisposables = false;  // add one per registered entity
    bool journalPhases = true;
    // Runs inside OnEntityRegistered, after the journal line.
    static inline std::function<void(JournalingSystem&, Entity&)> onRegistered;

protected:
    JournalingSystem() = default;
    std::string Members() const;
    void W(const std::string& what) const { Journal::Write(GetType().Name(), what); }

    Engine::Task<> OnSystemEnable() override;
    void OnSystemDisable() override { W("disable"); }
    void OnSystemPreUpdate() override;
    void OnSystemUpdate() override;
    void OnSystemPostUpdate() override;
    void OnSystemFixedUpdate() override;
    void OnSystemPreLateUpdate() override;
    void OnSystemLateUpdate() override;
    void OnSystemPostLateUpdate() override;
    void OnEntityRegistered(Entity& entity) override;
    void OnEntityUnregistered(Entity& entity) override;
};

// Requires CA.
class SysA : public JournalingSystem {
    ENGINE_OBJECT(SysA, JournalingSystem)
};

// Requires CA, excludes CB; tagged "Battle".
class SysANotB : public JournalingSystem {
    ENGINE_OBJECT(SysANotB, JournalingSystem)
};

// Requires CA and CC, declared in two declarations.
class SysAC : public JournalingSystem {
    ENGINE_OBJECT(SysAC, JournalingSystem)
};

// Requires CA; its OnSystemEnable waits `delayFrames` frames (static, set by the test), or, with
// `gate`, until the gate is opened; tagged "Slow" and "Battle".
class SysSlow : public JournalingSystem {
    ENGINE_OBJECT(SysSlow, JournalingSystem)
public:
    static inline int delayFrames = 2;
    static inline Engine::TaskCompletionSource<>* gate = nullptr;

protected:
    Engine::Task<> OnSystemEnable() override;
};

// Requires CA; execution order -1.
class SysEarly : public JournalingSystem {
    ENGINE_OBJECT(SysEarly, JournalingSystem)
};

// A BaseSystem whose OnSystemEnable throws.
class SysBroken : public Ambrel::Core::ECS::BaseSystem {
    ENGINE_OBJECT(SysBroken, Ambrel::Core::ECS::BaseSystem)
protected:
    Engine::Task<> OnSystemEnable() override;
};

// A BaseSystem whose OnSystemUpdate throws; the walk goes on.
class SysThrowsInUpdate : public Ambrel::Core::ECS::BaseSystem {
    ENGINE_OBJECT(SysThrowsInUpdate, Ambrel::Core::ECS::BaseSystem)
protected:
    void OnSystemUpdate() override;
};

// Declares RegisterAutomatically.
class SysAuto : public Ambrel::Core::ECS::BaseSystem {
    ENGINE_OBJECT(SysAuto, Ambrel::Core::ECS::BaseSystem)
};

// Declares RequireAnotherSystems of SysA and SysAuto.
class SysNeedy : public Ambrel::Core::ECS::BaseSystem {
    ENGINE_OBJECT(SysNeedy, Ambrel::Core::ECS::BaseSystem)
};

// OnComponentSystem over CA; journals the component hooks.
class SysCompA : public Ambrel::Core::ECS::OnComponentSystem<CA> {
    ENGINE_OBJECT(SysCompA, Ambrel::Core::ECS::OnComponentSystem<CA>)
protected:
    void OnComponentRegistered(CA& c) override;
    void OnComponentUnregistered(CA& c) override;
};

// An empty scene object named `name` (its first ECS component attaches the Entity).
Engine::GameObject* MakeEntity(const std::string& name);

}  // namespace EcsTests
