#pragma once

#include <string>

#include "engine/platform/AnalyticsParameters.h"

namespace Engine {

// The first analytics SDK's transport: buffers reported events until Send.
class IEventAnalyticsBackend {
public:
    virtual ~IEventAnalyticsBackend() = default;
    virtual void Report(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
    virtual void Send() = 0;
};

}  // namespace Engine
