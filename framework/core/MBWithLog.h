#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "framework/core/TextForm.h"

namespace Ambrel::Utilities {

// Base of the framework's and the game's behaviours: logging with the prefix
// "<b>[ShortClassName]:</b> " and the behaviour's own scene object as the record's context.
class MBWithLog : public Engine::Behaviour {
    ENGINE_OBJECT(MBWithLog, Engine::Behaviour)
public:
    std::string GetPrefix() const { return "<b>[" + GetType().Name() + "]:</b> "; }

    template <class M>
    void Log(const M& message) const {
        Write(Engine::LogLevel::Info, ToText(message));
    }
    template <class M>
    void LogWarning(const M& message) const {
        Write(Engine::LogLevel::Warning, ToText(message));
    }
    template <class M>
    void LogError(const M& message) const {
        Write(Engine::LogLevel::Error, ToText(message));
    }

protected:
    MBWithLog() = default;

private:
    void Write(Engine::LogLevel level, const std::string& message) const;
};

}  // namespace Ambrel::Utilities
