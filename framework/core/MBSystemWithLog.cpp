/*
 * Puts the prefix naming system and target before the message and logs it with the target's scene
 * object as context.
 */
#include "framework/core/MBSystemWithLog.h"

namespace Ambrel::Utilities {

ENGINE_REGISTER(MBSystemWithLog, t) {
    t.Abstract();
}

void MBSystemWithLog::EWrite(Engine::LogLevel level, const std::string& message,
                             const Engine::Component& target) const {
    const Engine::GameObject& go = target.GetGameObject();
    Engine::Log::Write(level, GetPrefix(go) + message, &go);
}

}  // namespace Ambrel::Utilities
