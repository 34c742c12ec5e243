/*
 * Holds the start-up until the world's systems are initialized, while a detached watchdog task
 * logs the stragglers. The two share only a cancellation token, so the report never ends or delays
 * the wait.
 */
#include "framework/ecs/Systems.h"

#include <string>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/ecs/BaseSystem.h"
#include "framework/ecs/EcsWorld.h"

namespace Ambrel::Core::ECS {

namespace {
Engine::Task<> ReportSlowSystems(Engine::CancellationToken token) {
    try {
        co_await Engine::Delay(Systems::INITIALIZATION_REPORT_TIMEOUT, Engine::TimeBase::Realtime, token);
    } catch (const Engine::OperationCanceledException&) {
        // Cancelled means the wait ended within the timeout, so there is nothing to report.
        co_return;
    }
    EcsWorld* world = EcsWorld::Existing();
    if (!world) co_return;
    for (BaseSystem* s : world->CatalogSnapshot()) {
        // A system that finished late, but before the timeout, is skipped here.
        if (s->Initialized.Value()) continue;
        Engine::Log::Error("[SystemsContainer]: System " + s->GetType().FullName() + " -> " +
                               s->GetGameObject().GetName() + " has not finished initializing after " +
                               std::to_string(int(Systems::INITIALIZATION_REPORT_TIMEOUT)) +
                               " seconds; still waiting.",
                           s);
    }
}
}  // namespace

Engine::Task<> Systems::AllSystemsInitialization() {
    EcsWorld* world = EcsWorld::Instance();
    if (!world) co_return;
    Engine::CancellationTokenSource report;
    ReportSlowSystems(report.Token()).Forget();
    try {
        co_await world->AllSystemsInitializationAwaiter();
    } catch (...) {
        // Without this, a failed wait would leave the watchdog running to log its errors after the
        // timeout. The rethrow passes the failure on to the awaiting caller.
        report.Cancel();
        throw;
    }
    report.Cancel();
}

}  // namespace Ambrel::Core::ECS
