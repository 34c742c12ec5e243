/*
 * Polls the platform's reachability and publishes it through Status.
 */
#include "framework/network/MNetwork.h"

#include "engine/platform/Reachability.h"
#include "engine/reactive/Streams.h"

namespace Ambrel::Modules::Network {

ENGINE_REGISTER(MNetwork, t) {}

MNetwork::InternetStatus MNetwork::GetStatus() {
    return Engine::Reachability::IsReachable() ? InternetStatus::Reachable : InternetStatus::NotReachable;
}

Engine::Task<void> MNetwork::ManagerInitialization() {
    // Set before the first frame tick, so Status is already current when the returned task
    // completes.
    Status.SetValue(GetStatus());
    Engine::Ref<MNetwork> self(this);
    Engine::Streams::EveryFrame()
        .Subscribe([self] {
            // The reference is tested in case a tick arrives after the manager is destroyed.
            if (self) self->Status.SetValue(GetStatus());
        })
        .AddTo(LifetimeDisposables);
    return Engine::CompletedTask();
}

}  // namespace Ambrel::Modules::Network
