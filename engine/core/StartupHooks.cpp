/*
 * Collects named function pointers and calls them once per application run.
 */
#include "engine/core/StartupHooks.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// Function-local, so the list exists as soon as a static initialiser in any source file calls Add.
std::vector<std::pair<const char*, StartupHooks::Hook>>& Hooks() {
    static std::vector<std::pair<const char*, StartupHooks::Hook>> hooks;
    return hooks;
}
int lastRun = -1;
}  // namespace

void StartupHooks::Add(const char* name, Hook hook) {
    Hooks().emplace_back(name, hook);
}

void StartupHooks::RunAfterFirstSceneLoad() {
    int run = Application::CurrentRunId();
    if (run == lastRun) return;
    // Set before the loop, so a hook that calls back into this function doesn't start a second
    // round.
    lastRun = run;
    for (auto& [name, hook] : Hooks()) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in start-up hook ") + name + ": " + e.what());
        }
    }
}

}  // namespace Engine
