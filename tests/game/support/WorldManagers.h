#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Operations.h"
#include "game/managers/MData.h"
#include "game/managers/MWorld.h"
#include "game/operations/OnLevelLoadedOperation.h"
#include "support/ConfigManagers.h"

namespace GameTests {

// What the main scene holds for the world: the operations a level load runs, MConfig on the
// authored assets, MData and MWorld. `storedLevel` is written to the store under "Level" first,
// as a previous run would have left it. The managers register within the next frame.
inline void PlaceWorldManagers(std::optional<int32_t> storedLevel = std::nullopt) {
    if (storedLevel) Engine::Prefs::Main().SetInt("Level", *storedLevel);
    Engine::GameObject* operations = Engine::GameObject::Create("Operations");
    operations->SetActive(false);
    operations->AddComponent<Tarnwick::AppOperations::OnLevelLoadedOperation>();
    operations->AddComponent<Ambrel::Core::OperationsCore::Operations>();
    operations->SetActive(true);
    PlaceMConfig();
    Engine::GameObject::Create("MData")->AddComponent<Tarnwick::AppManagers::MData>();
    Engine::GameObject::Create("MWorld")->AddComponent<Tarnwick::AppManagers::MWorld>();
}

}  // namespace GameTests
