#pragma once

#include "engine/async/Task.h"

namespace Ambrel::Core::ECS {

// The start-up's wait for the systems.
class Systems {
public:
    // Real seconds after which a cataloged system still not initialized is reported.
    static constexpr double INITIALIZATION_REPORT_TIMEOUT = 30.0;

    // Completes when every cataloged system has finished initializing (EcsWorld::
    // AllSystemsInitializationAwaiter). A system still not initialized after
    // INITIALIZATION_REPORT_TIMEOUT seconds of real time is reported with one error naming it;
    // the wait itself goes on.
    static Engine::Task<> AllSystemsInitialization();
};

}  // namespace Ambrel::Core::ECS
