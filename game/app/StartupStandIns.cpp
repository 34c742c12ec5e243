/*
 * Logs a note and returns an already completed task, so a caller awaiting PreloadLevel carries on
 * at once.
 */
#include "game/app/StartupStandIns.h"

#include "engine/core/Log.h"

namespace Tarnwick::AppCore {

namespace {
void Note(const char* what) {
    Engine::Log::Info(std::string("[AppCore]: stand-in: ") + what);
}
}  // namespace

Engine::Task<void> StartupStandIns::PreloadLevel() {
    Note("no level to preload");
    return Engine::CompletedTask();
}

}  // namespace Tarnwick::AppCore
