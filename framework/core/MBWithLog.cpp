#include "framework/core/MBWithLog.h"

namespace Ambrel::Utilities {

ENGINE_REGISTER(MBWithLog, t) {
    t.Abstract();
}

void MBWithLog::Write(Engine::LogLevel level, const std::string& message) const {
    // A destroyed behaviour still logs, without its context (the log leaves destroyed contexts out).
    Engine::Log::Write(level, GetPrefix() + message, &GetGameObject());
}

}  // namespace Ambrel::Utilities
