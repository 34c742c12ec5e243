#pragma once

#include <memory>

#include "engine/platform/IReachabilityBackend.h"

namespace Engine {

class ScriptedReachabilityBackend;

// The device's internet reachability. The backend is chosen when the running application first
// asks: headless → ScriptedReachabilityBackend (reachable by local network until a test says
// otherwise), windowed → OsReachabilityBackend. Each call asks the backend (the OS backend keeps
// its answer for a second), so a scripted change is seen at once.
class Reachability {
public:
    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }

    static IReachabilityBackend& Backend();
    static void SetBackend(std::unique_ptr<IReachabilityBackend> backend);
    // The scripted backend, when that is the one in use.
    static ScriptedReachabilityBackend* Scripted();
};

}  // namespace Engine
