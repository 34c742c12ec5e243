#pragma once

namespace Engine {

// Functions that run once per application run, right after its first scene has loaded (every
// object of it created and enabled, none started yet). Layers register them from static
// initialisers with ENGINE_AFTER_FIRST_SCENE_LOAD; the executable runs them after loading its first
// scene, and tests that want them call RunAfterFirstSceneLoad themselves. Their order is not
// defined; a failing hook is logged and the others still run.
class StartupHooks {
public:
    using Hook = void (*)();
    static void Add(const char* name, Hook hook);
    // Runs every hook once for the running application (again only for a new application).
    static void RunAfterFirstSceneLoad();
};

}  // namespace Engine

#define ENGINE_AFTER_FIRST_SCENE_LOAD(Name)                       \
    static void Name();                                           \
    [[maybe_unused]] static const bool engineStartupHook_##Name = \
        (::Engine::StartupHooks::Add(#Name, &Name), true);        \
    static void Name()
