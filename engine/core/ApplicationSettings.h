#pragma once

#include <cstdint>
#include <filesystem>

namespace Engine {

class Clock;

struct ApplicationSettings {
    // No window, no sound device; frames advance by a fixed frame time on a virtual clock.
    bool headless = true;
    // Real time source; nullptr: a real clock when windowed, a virtual clock when headless.
    Clock* clock = nullptr;
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    uint64_t seed = 0;
    bool developmentBuild = false;
    // The log stays on after start-up even in a release build (bug reports).
    bool keepLogOn = false;
    float fixedDeltaTime = 0.02f;
    int maxPhysicsStepsPerFrame = 4;
    // Longest frame time a frame may report; longer frames are clamped.
    float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace Engine
