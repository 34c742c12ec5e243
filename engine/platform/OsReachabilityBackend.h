#pragma once

#include "engine/platform/IReachabilityBackend.h"

namespace Engine {

// Asks the operating system which network interfaces are up: an interface that is up and
// running, is not a loopback and has an IPv4 or IPv6 address counts as reachable by local
// network (a desktop does not tell mobile data apart). The interface list is read again at most
// once a second of real time; between reads the last answer stands.
class OsReachabilityBackend final : public IReachabilityBackend {
public:
    NetworkReachability Query() override;
    // One fresh read of the interfaces.
    static NetworkReachability ReadInterfaces();

private:
    NetworkReachability _last = NetworkReachability::NotReachable;
    double _readAt = -1.0;
};

}  // namespace Engine
