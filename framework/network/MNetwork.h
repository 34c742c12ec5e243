#pragma once

#include <cstdint>

#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/Manager.h"

namespace Ambrel::Modules::Network {

// The device's internet reachability as a reactive value, refreshed every frame from its
// initialization until it is disabled; observers hear only changes. Before initialization it reads
// Reachable.
class MNetwork : public Core::ManagersCore::Manager<MNetwork> {
    ENGINE_OBJECT(MNetwork, Core::ManagersCore::Manager<MNetwork>)
public:
    enum class InternetStatus : int32_t { Reachable = 0, NotReachable = 1 };

    Engine::ReactiveProperty<InternetStatus> Status{InternetStatus::Reachable};

    // NotReachable when the platform reports no internet, Reachable by any means otherwise.
    static InternetStatus GetStatus();

protected:
    Engine::Task<void> ManagerInitialization() override;
};

}  // namespace Ambrel::Modules::Network
