/*
 * Builds an MConfig for tests from one table that pairs serialized fields with asset paths.
 * PlaceMConfig turns the table into a JSON object, reads it into the component and only then
 * activates the object.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/JsonSerializer.h"
#include "game/managers/MConfig.h"

namespace GameTests {

struct ConfigReference {
    const char* field;
    const char* asset;
    const char* missingMessage;
};

inline const std::vector<ConfigReference>& ConfigReferences() {
    static const std::vector<ConfigReference> refs = {
        {"_devConfig", "configs/DevConfig.json", "DevConfig is not stated"},
        {"_coreConfig", "configs/CoreConfig.json", "CoreConfig is not stated"},
        {"_heroProgressionConfig", "configs/HeroProgressionConfig.json", "HeroProgression is not stated"},
        {"_cameraConfig", "configs/CameraConfig.json", "CameraConfig is not stated"},
        {"_levelsConfig", "configs/LevelsConfig.json", "LevelsConfig is not stated"},
    };
    return refs;
}

// An MConfig holding the authored assets except the fields named in `missing`; its fields are set
// while its object is inactive, so its initialization sees them.
inline Tarnwick::AppManagers::MConfig* PlaceMConfig(const std::vector<std::string>& missing = {}) {
    Engine::GameObject* go = Engine::GameObject::Create("MConfig");
    go->SetActive(false);
    auto* config = go->AddComponent<Tarnwick::AppManagers::MConfig>();
    std::string json = "{";
    for (auto& ref : ConfigReferences()) {
        // Names are compared as whole strings, underscore included; one that matches no row is
        // ignored, so that field keeps its asset.
        bool absent = std::find(missing.begin(), missing.end(), ref.field) != missing.end();
        if (json.size() > 1) json += ", ";
        // An absent field is written as an explicit null: missing = {"_devConfig"} gives
        // {"_devConfig": null, "_coreConfig": "configs/CoreConfig.json", ...}.
        json +=
            std::string("\"") + ref.field + "\": " + (absent ? "null" : "\"" + std::string(ref.asset) + "\"");
    }
    json += "}";
    std::string error;
    // A parse failure marks the test failed but doesn't stop it; the object is still activated and
    // returned.
    EXPECT_TRUE(Engine::JsonSerializer::FromJson(json, *config, error)) << error;
    go->SetActive(true);
    return config;
}

}  // namespace GameTests
