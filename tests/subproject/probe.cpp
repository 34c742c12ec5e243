// Reads the game's project settings through the engine, found the way an including project finds
// it: headers by their path from Tarnwick's root, the library through its target.

#include <cstdio>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/RichText.h"

int main() {
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Engine::ProjectSettings project;
    std::string error;
    if (!Engine::ProjectSettings::Load(project, error)) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", Engine::RichText::ToPlain("<b>first scene:</b> " + project.firstScene).c_str());
    return project.firstScene.empty() ? 1 : 0;
}
