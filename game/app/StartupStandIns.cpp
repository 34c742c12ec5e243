#include "game/app/StartupStandIns.h"

#include "engine/core/Log.h"

namespace Tarnwick::AppCore {

namespace {
void Note(const char* what) {
    Engine::Log::Info(std::string("[AppCore]: stand-in: ") + what);
}
}  // namespace

Engine::Task<void> StartupStandIns::AllSystemsInitialization() {
    Note("no systems to wait for");
    return Engine::CompletedTask();
}

Engine::Task<void> StartupStandIns::PreloadLevel() {
    Note("no level to preload");
    return Engine::CompletedTask();
}

bool StartupStandIns::EnableDevPanel() {
    return false;
}

Engine::Task<void> StartupStandIns::FadeOut(float) {
    Note("no screen fade to lift");
    return Engine::CompletedTask();
}

void StartupStandIns::SetFadeColor(const Engine::Color&) {}

}  // namespace Tarnwick::AppCore
