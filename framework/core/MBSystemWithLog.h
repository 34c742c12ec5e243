#pragma once

#include "framework/core/MBWithLog.h"

namespace Ambrel::Utilities {

// Base of the entity systems: besides its own log, a system logs on behalf of the entity or
// component it works on, "<b>[SystemName, TargetObjectName]:</b> ", with the target's scene object
// as the record's context.
class MBSystemWithLog : public MBWithLog {
    ENGINE_OBJECT(MBSystemWithLog, MBWithLog)
public:
    using MBWithLog::GetPrefix;
    std::string GetPrefix(const Engine::GameObject& target) const {
        return "<b>[" + GetType().Name() + ", " + target.GetName() + "]:</b> ";
    }

    template <class M>
    void ELog(const M& message, const Engine::Component& target) const {
        EWrite(Engine::LogLevel::Info, ToText(message), target);
    }
    template <class M>
    void ELogWarning(const M& message, const Engine::Component& target) const {
        EWrite(Engine::LogLevel::Warning, ToText(message), target);
    }
    template <class M>
    void ELogError(const M& message, const Engine::Component& target) const {
        EWrite(Engine::LogLevel::Error, ToText(message), target);
    }

protected:
    MBSystemWithLog() = default;

private:
    void EWrite(Engine::LogLevel level, const std::string& message, const Engine::Component& target) const;
};

}  // namespace Ambrel::Utilities
