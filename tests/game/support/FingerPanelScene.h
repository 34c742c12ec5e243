#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/JsonSerializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIManager.h"

namespace GameTests {

// The main scene's UI root with the authored UI configuration (assets root: the game's assets); the
// screen fade starts lifted so that what the entities draw shows.
inline Ambrel::Core::UI::Manager::UIManager* PlaceAuthoredUI() {
    Engine::GameObject* go = Engine::GameObject::Create("UI");
    go->SetLayer(5);
    go->SetActive(false);
    go->AddComponent<Engine::RectTransform>();
    go->AddComponent<Engine::Canvas>();
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    std::string error;
    EXPECT_TRUE(Engine::JsonSerializer::FromJson(
        R"({"scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920], "screenMatchMode": "Expand",
            "matchWidthOrHeight": 0.5})",
        *scaler, error))
        << error;
    go->AddComponent<Engine::CanvasGroup>();
    go->AddComponent<Engine::GraphicRaycaster>();
    auto* ui = go->AddComponent<Ambrel::Core::UI::Manager::UIManager>();
    EXPECT_TRUE(Engine::JsonSerializer::FromJson(
        R"({"_uiConfig": "configs/UIConfig.json", "_startFaded": false})", *ui, error))
        << error;
    go->SetActive(true);
    return ui;
}

}  // namespace GameTests
