#pragma once

#include "engine/platform/NetworkReachability.h"

namespace Engine {

// Answers Reachability's query; asked at most once per frame, so it should be cheap.
class IReachabilityBackend {
public:
    virtual ~IReachabilityBackend() = default;
    virtual NetworkReachability Query() = 0;
};

}  // namespace Engine
