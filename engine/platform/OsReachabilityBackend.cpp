/*
 * Derives reachability from the system's network interfaces and caches the answer between reads.
 * It shows that an interface is up, not that a remote host answers.
 */
#include "engine/platform/OsReachabilityBackend.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/core/Time.h"

namespace Engine {

NetworkReachability OsReachabilityBackend::ReadInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs() may list an interface without an address.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        unsigned flags = i->ifa_flags;
        up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
             !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability OsReachabilityBackend::Query() {
    double now = Time::RealtimeSinceStartup();
    // Reads on the first call, after a full second, or if the clock has gone backwards: read at
    // 5.0, the answer stands at 5.9 and is renewed at 6.0.
    if (_readAt < 0.0 || now - _readAt >= 1.0 || now < _readAt) {
        _last = ReadInterfaces();
        _readAt = now;
    }
    return _last;
}

}  // namespace Engine
