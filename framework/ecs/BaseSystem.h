#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/MBSystemWithLog.h"

namespace Ambrel::Core::ECS {

class EcsWorld;

// Base of every system: a behaviour on a scene object that the world catalogs while it exists
// and drives while it is active.
//
// Lifecycle: created (cataloged under its run-time class, Initialized false; ExecutionOrder and
// Tags from the class's SystemExecutionOrder and SystemTags declarations, bases first, the most
// derived order winning) -> enabled: the asynchronous enable sequence awaits Initialization()
// (the base awaits OnSystemEnable()), then joins the world's active list and sets Initialized ->
// active: phase hooks and registration steps -> disabled: LifetimeDisposables cleared, out of the
// active list, OnSystemDisable() (Initialized stays true) -> destroyed: out of the catalog.
//
// A sequence whose system is disabled or destroyed while it waits stops there: the system neither
// joins the active list nor sets Initialized for that enable period. A failure in OnSystemEnable or
// Initialization ends the sequence the same way and is logged as an unhandled error.
//
// Concrete systems override OnSystemEnable, OnSystemDisable and the phase hooks; the engine
// handlers are final here.
class BaseSystem : public Utilities::MBSystemWithLog {
    ENGINE_OBJECT(BaseSystem, Utilities::MBSystemWithLog)
public:
    // Subscriptions of the current enabled period; cleared on disable and on quit.
    Engine::CompositeDisposable LifetimeDisposables;
    // False from creation until initialization finished and the system joined the active list.
    Engine::ReactiveProperty<bool> Initialized{false};

    int8_t ExecutionOrder() const { return _executionOrder; }
    const std::vector<std::string>& Tags() const { return _tags; }
    bool HasTag(const std::string& tag) const;

    // Attaches one instance of every concrete system class declaring RegisterAutomatically to the
    // world's object, unless the class is already cataloged ("System {0} is already registered.").
    // Meant to run once, after the application's first scene has loaded. (A static named
    // RegisterAutomatically would hide the declaration class inside every system.)
    static void RunAutomaticRegistration();
    // Completes when `system` is initialized (at once if it is), or when it is destroyed first.
    static Engine::Task<> WaitUntilInitialized(Engine::Ref<BaseSystem> system);

protected:
    BaseSystem();

    virtual Engine::Task<> Initialization();
    virtual void OnSystemUpdateEntitiesRegistration() {}
    // Each time the system is enabled, before it becomes active; may await.
    virtual Engine::Task<> OnSystemEnable();
    // Each time it is disabled, after its lifetime disposables went and it left the active list.
    virtual void OnSystemDisable() {}
    virtual void OnSystemPreUpdate() {}
    virtual void OnSystemUpdate() {}
    virtual void OnSystemPostUpdate() {}
    virtual void OnSystemPreFixedUpdate() {}
    virtual void OnSystemFixedUpdate() {}
    virtual void OnSystemPostFixedUpdate() {}
    virtual void OnSystemPreLateUpdate() {}
    virtual void OnSystemLateUpdate() {}
    virtual void OnSystemPostLateUpdate() {}

    // Counts enable and disable calls; an awaiting sequence compares it to the value it started with.
    int EnablePeriod() const { return _enablePeriod; }
    // The system is alive, enabled, and not disabled again since `period` began.
    static bool IsStillEnabled(const Engine::Ref<BaseSystem>& system, int period);

private:
    friend class EcsWorld;
    friend class OnEntitySystem;

    void Awake() final;
    void OnEnable() final;
    void Start() final {}
    void OnDisable() final;
    void OnApplicationQuit() final;
    void OnDestroy() final;
    void Update() final { Behaviour::Update(); }
    void FixedUpdate() final { Behaviour::FixedUpdate(); }
    void LateUpdate() final { Behaviour::LateUpdate(); }

    // Framework extension points of the handlers above (OnEntitySystem, OnComponentSystem).
    virtual void FrameworkCreated() {}
    virtual void FrameworkEnabling() {}
    virtual void FrameworkDisabled() {}
    virtual void FrameworkDestroyed() {}

    Engine::Task<> EnableSequence(int period);
    void CheckRequiredSystems();

    std::vector<std::string> _tags;
    int8_t _executionOrder = 0;
    int _enablePeriod = 0;
    bool _requiredSystemsChecked = false;
    bool _requiredSystemsCheckPending = false;
};

}  // namespace Ambrel::Core::ECS
