#pragma once

#include <string>

namespace Engine {

// The project's start-up settings, read from "project.json" in the assets folder.
struct ProjectSettings {
    std::string firstScene;
    int targetFrameRate = 60;
    float fixedDeltaTime = 0.02f;

    // False with `error` set when the file is missing or malformed. A frame rate outside 10..1000 or
    // a fixed step outside 0.001..0.1 s is reported and replaced by the nearest bound.
    static bool Load(ProjectSettings& out, std::string& error);
};

}  // namespace Engine
