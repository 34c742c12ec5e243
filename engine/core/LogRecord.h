#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error };

// One written record. `context` reads as none once its object is destroyed; `contextName` keeps
// the name it had when the record was written.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string text;
    Ref<Object> context;
    std::string contextName;
    int frame = 0;
    double realTime = 0.0;
};

const char* ToString(LogLevel level);

}  // namespace Engine
