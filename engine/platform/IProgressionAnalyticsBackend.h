/*
 * Defines the interface that takes progression events, each a status with a progression string,
 * and declares the lookup for status names.
 */
#pragma once

#include <string>

namespace Engine {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

// The second analytics SDK's transport.
class IProgressionAnalyticsBackend {
public:
    virtual ~IProgressionAnalyticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void Report(ProgressionStatus status, const std::string& progression) = 0;
};

}  // namespace Engine
