#include "engine/assets/ProjectSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonView.h"

namespace Engine {

bool ProjectSettings::Load(ProjectSettings& out, std::string& error) {
    std::ifstream in(AssetDatabase::Root() / "project.json");
    if (!in) {
        error = "project.json: file not found in " + AssetDatabase::Root().string();
        return false;
    }
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "project.json: malformed JSON";
        return false;
    }
    auto scene = json.find("firstScene");
    if (scene == json.end() || !scene->is_string() || scene->get<std::string>().empty()) {
        error = "project.json: field 'firstScene': expected a scene name";
        return false;
    }
    out.firstScene = scene->get<std::string>();
    if (auto fps = json.find("targetFrameRate"); fps != json.end() && fps->is_number_integer())
        out.targetFrameRate = fps->get<int>();
    if (auto step = json.find("fixedDeltaTime"); step != json.end() && step->is_number())
        out.fixedDeltaTime = step->get<float>();
    return true;
}

}  // namespace Engine
