#pragma once

#include <string>

namespace Engine {

// The project's start-up settings, read from "project.json" in the assets folder.
struct ProjectSettings {
    std::string firstScene;
    int targetFrameRate = 60;
    float fixedDeltaTime = 0.02f;

    // False with `error` set when the file is missing or malformed.
    static bool Load(ProjectSettings& out, std::string& error);
};

}  // namespace Engine
