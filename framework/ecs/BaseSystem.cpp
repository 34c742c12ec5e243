/*
 * Takes a system through its life by answering the engine's handlers and reporting each change to
 * the world. Awake reads the class's declarations and catalogs the system, OnEnable starts an
 * asynchronous sequence that joins the active list after initialization, and OnDisable and
 * OnDestroy undo those steps. The enable counter links them: a sequence that resumes late compares
 * its own number and stops if its period is over. The check for required systems is only flagged
 * here; the world's registration step runs it.
 */
#include "framework/ecs/BaseSystem.h"

#include <algorithm>

#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/ecs/EcsWorld.h"
#include "framework/ecs/RegisterAutomatically.h"
#include "framework/ecs/RequireAnotherSystems.h"
#include "framework/ecs/SystemExecutionOrder.h"
#include "framework/ecs/SystemTags.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(BaseSystem, t) {
    t.Abstract();
}

BaseSystem::BaseSystem() = default;

bool BaseSystem::HasTag(const std::string& tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

Engine::Task<> BaseSystem::Initialization() {
    co_await OnSystemEnable();
}

Engine::Task<> BaseSystem::OnSystemEnable() {
    return Engine::CompletedTask();
}

bool BaseSystem::IsStillEnabled(const Engine::Ref<BaseSystem>& system, int period) {
    // The handle is resolved first because the system may be gone after an await. The period test
    // catches a disable followed by a new enable: a sequence begun at period 1 then finds 3 and
    // stops, though the system is enabled again.
    BaseSystem* s = system.Get();
    return s && !s->IsDestroyRequested() && s->_enablePeriod == period && s->IsActiveAndEnabled();
}

void BaseSystem::Awake() {
    Initialized.SetValue(false);
    _executionOrder = 0;
    GetType().ForEachDeclaration<SystemExecutionOrder>(
        [&](const SystemExecutionOrder& d) { _executionOrder = d.ExecutionOrder; });
    // Tags add up over the class chain, whereas each later order declaration above overwrites the
    // one before.
    GetType().ForEachDeclaration<SystemTags>([&](const SystemTags& d) {
        for (const std::string& tag : d.Tags)
            if (!HasTag(tag)) _tags.push_back(tag);
    });
    if (EcsWorld* world = EcsWorld::Instance()) world->AddSystemToCatalog(this, GetType());
    FrameworkCreated();
}

void BaseSystem::OnEnable() {
    // Taken before FrameworkEnabling, so if that call disables the system again the sequence holds
    // an outdated number and stops.
    int period = ++_enablePeriod;
    FrameworkEnabling();
    // The engine does not wait for it; a failure is logged as an unhandled error.
    EnableSequence(period).Forget();
}

Engine::Task<> BaseSystem::EnableSequence(int period) {
    // Members may be touched after the await only once IsStillEnabled has confirmed, through this
    // handle, that the object still exists.
    Engine::Ref<BaseSystem> self(this);
    co_await Initialization();
    if (!IsStillEnabled(self, period)) co_return;
    EcsWorld* world = EcsWorld::Existing();
    if (!world) co_return;
    world->AddSystemToActive(*this);
    // Set after joining the active list, so anyone woken by the change finds the system already
    // active.
    Initialized.SetValue(true);
    if (!_requiredSystemsChecked) _requiredSystemsCheckPending = true;
}

void BaseSystem::OnDisable() {
    ++_enablePeriod;
    LifetimeDisposables.Clear();
    FrameworkDisabled();
    if (EcsWorld* world = EcsWorld::Existing()) world->RemoveSystemFromActive(*this);
    OnSystemDisable();
}

void BaseSystem::OnApplicationQuit() {
    LifetimeDisposables.Clear();
}

void BaseSystem::OnDestroy() {
    if (EcsWorld* world = EcsWorld::Existing()) world->RemoveSystemFromCatalog(GetType(), this);
    FrameworkDestroyed();
}

void BaseSystem::CheckRequiredSystems() {
    // Both flags are settled before anything can return early, so the check is made once per
    // system whatever it finds.
    _requiredSystemsCheckPending = false;
    _requiredSystemsChecked = true;
    EcsWorld* world = EcsWorld::Existing();
    if (!world) return;
    GetType().ForEachDeclaration<RequireAnotherSystems>([&](const RequireAnotherSystems& d) {
        for (const Engine::TypeInfo* required : d.RequiredSystems)
            if (!world->CheckIfSystemCataloged(*required))
                LogError("Missing required system: <b>" + required->Name() + "</b>");
    });
}

void BaseSystem::RunAutomaticRegistration() {
    EcsWorld* world = EcsWorld::Instance();
    if (!world) return;
    for (const Engine::TypeInfo* type :
         Engine::TypeRegistry::ConcreteSubclassesOf(BaseSystem::StaticType())) {
        if (!type->Has<RegisterAutomatically>()) continue;
        if (world->CheckIfSystemCataloged(*type)) {
            Engine::Log::Info("System " + type->FullName() + " is already registered.");
            continue;
        }
        world->GetGameObject().AddComponent(*type);
    }
}

Engine::Task<> BaseSystem::WaitUntilInitialized(Engine::Ref<BaseSystem> system) {
    BaseSystem* s = system.Get();
    // Disabling does not reset Initialized, so a wait on a system that was initialized earlier and
    // is now disabled ends at once.
    if (!s || s->Initialized.Value()) co_return;
    Engine::Task<> done;
    Engine::Disposable subscription;
    {
        // Only the subscription holds the source: when the system (and its value) goes, the
        // source goes too and the wait ends with a cancellation.
        Engine::TaskCompletionSource<> source;
        done = source.GetTask();
        subscription = s->Initialized.Subscribe([source](const bool& initialized) mutable {
            if (initialized) source.TrySetResult();
        });
    }
    try {
        co_await done;
    } catch (const Engine::OperationCanceledException&) {
        // Destroyed before it finished initializing: nothing is left to wait for.
    }
}

}  // namespace Ambrel::Core::ECS
