/*
 * Answers reachability queries through a replaceable backend. Current, Backend and SetBackend go
 * through State(), which fills an empty slot with the scripted or the OS backend, depending on
 * whether a windowed application is running.
 */
#include "engine/platform/Reachability.h"

#include "engine/platform/ApplicationLocal.h"
#include "engine/platform/OsReachabilityBackend.h"
#include "engine/platform/ScriptedReachabilityBackend.h"

namespace Engine {

namespace {
struct ReachabilityState {
    std::unique_ptr<IReachabilityBackend> backend;
};

ReachabilityState& State() {
    static ApplicationLocal<ReachabilityState> local;
    ReachabilityState& s = local.Get();
    if (!s.backend) {
        Application* app = Application::Current();
        if (!app || app->IsHeadless())
            s.backend = std::make_unique<ScriptedReachabilityBackend>();
        else
            s.backend = std::make_unique<OsReachabilityBackend>();
    }
    return s;
}
}  // namespace

NetworkReachability Reachability::Current() {
    return State().backend->Query();
}

IReachabilityBackend& Reachability::Backend() {
    return *State().backend;
}

void Reachability::SetBackend(std::unique_ptr<IReachabilityBackend> backend) {
    // Null selects the scripted backend, so callers can dereference the pointer without a check.
    State().backend = backend ? std::move(backend) : std::make_unique<ScriptedReachabilityBackend>();
}

ScriptedReachabilityBackend* Reachability::Scripted() {
    // Creates the default backend if there is none yet; null when the one in use isn't scripted.
    return dynamic_cast<ScriptedReachabilityBackend*>(&Backend());
}

}  // namespace Engine
