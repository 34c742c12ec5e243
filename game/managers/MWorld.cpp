/*
 * Picks the level for the player's progress, instantiates it, and switches it and the squad on and
 * off around a battle. Start-up fills the config references the rest depends on. PreloadLevel
 * unloads the old level, asks GetLevel for a playable template and leaves a copy standing inactive
 * in _currentLevel; ActivateLevel needs that copy, and UnloadLevel takes it down. GetLevel
 * combines the rule in ChooseLevel with the checks of PlayableTemplate and walks on through the
 * list when a template fails them.
 */
#include "game/managers/MWorld.h"

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSurface.h"
#include "framework/core/Managers.h"
#include "framework/core/Operations.h"
#include "game/components/CPlayer.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/LevelData.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/operations/OnLevelLoadedOperation.h"

namespace Tarnwick::AppManagers {

using Choose = Configs::LevelsConfig::OnAllCompletedChoose;
using DataContainers::LevelData;

ENGINE_REGISTER(MWorld, t) {}

namespace {

// Both ends are positions and both count: with n = 10, (4, 9) passes and (4, 10) does not. Passing
// also means y - x + 1 is at least 1, which the modulo and division in ChooseLevel rely on.
bool IntervalInside(const Configs::LevelsConfig& levels, int n) {
    return levels.Interval.x >= 0 && levels.Interval.x <= levels.Interval.y && levels.Interval.y < n;
}

std::string IntervalText(const Configs::LevelsConfig& levels) {
    return "(" + std::to_string(levels.Interval.x) + ", " + std::to_string(levels.Interval.y) + ")";
}

}  // namespace

Components::CPlayer* MWorld::Player() const {
    return _player.Get();
}

// The references are stored only when both managers are there, and before the last two calls:
// CheckLevelsConfig reads _levelsConfig and CreateSquad reads _mConfig. self is tested after each
// wait, since the manager may be gone by then.
Engine::Task<void> MWorld::ManagerInitialization() {
    Engine::Ref<MWorld> self(this);
    LevelActive.SetValue(false);
    MData* data = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<MData>();
    if (!self) co_return;
    MConfig* config = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<MConfig>();
    if (!self) co_return;
    if (!data || !config) {
        LogError(std::string(data ? "MConfig" : "MData") + " couldn't be resolved; no level can be loaded");
        AbortRegistration();
        co_return;
    }
    _mData = data;
    _mConfig = config;
    _levelsConfig = config->Levels();
    _currentLevelAnalyticsData = LevelAnalyticsData();
    CheckLevelsConfig();
    CreateSquad();
}

// Only reports and stops nothing: indices inside the list still play with a bad interval, because
// ChooseLevel makes its own test once an index passes the end.
void MWorld::CheckLevelsConfig() const {
    const Configs::LevelsConfig& levels = *_levelsConfig;
    int n = int(levels.Levels.size());
    if (n == 0) LogError("LevelsConfig.Levels is empty; no level can be loaded");
    switch (levels.WhenAllLevelsCompletedChoose) {
        case Choose::RandomFromAll:
        case Choose::LoopAll:
            break;
        case Choose::RandomFromInterval:
        case Choose::LoopInterval:
            if (n > 0 && !IntervalInside(levels, n))
                LogError("LevelsConfig.Interval " + IntervalText(levels) +
                         " is not a range of positions in the " + std::to_string(n) +
                         " levels; no level can be chosen past the end of the list");
            break;
        default:
            LogError("LevelsConfig.WhenAllLevelsCompletedChoose has the unknown value " +
                     std::to_string(int(levels.WhenAllLevelsCompletedChoose)) +
                     "; no level can be chosen past the end of the list");
    }
}

void MWorld::CreateSquad() {
    if (_player) return;  // made once: an enabled-again manager keeps its squad root
    Engine::GameObject* squadTemplate = _mConfig->Core()->PlayerSquadTemplate.Get();
    if (!squadTemplate) {
        LogError("CoreConfig.PlayerSquadTemplate is not set; there is no squad to lead");
        return;
    }
    // A plain instantiation: the squad root is not pooled, it lives as long as the main scene.
    Engine::GameObject* squad = Engine::Object::Instantiate(*squadTemplate);
    _player = squad->GetComponent<Components::CPlayer>();
    if (!_player)
        LogError("The squad template " + squadTemplate->GetName() + " has no Tarnwick.Components.CPlayer");
    squad->SetActive(false);
}

int MWorld::ChooseLevel(const Configs::LevelsConfig& levels, int levelIndex,
                        LevelAnalyticsData& analyticsData, std::string* why) {
    // Every refusal returns -1 and leaves LevelNumber as the caller passed it; the reason is
    // written only if the caller gave a string for it.
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return -1;
    };
    const int n = int(levels.Levels.size());
    analyticsData.IsRandom = false;
    analyticsData.LevelLoop = 0;
    if (n == 0) return fail("the level list is empty");
    if (levelIndex < 0) return fail("the level index is less than 0");
    int chosen = levelIndex;
    if (levelIndex >= n) {
        const Choose rule = levels.WhenAllLevelsCompletedChoose;
        // The interval is tested only for the rules that use it, so a bad one does not stop
        // RandomFromAll or LoopAll. For those, span may be 0 or less, but nothing divides by it
        // then.
        const bool needsInterval = rule == Choose::RandomFromInterval || rule == Choose::LoopInterval;
        if (needsInterval && !IntervalInside(levels, n))
            return fail("the interval " + IntervalText(levels) + " is not inside the list");
        const int x = levels.Interval.x;
        const int span = levels.Interval.y - x + 1;  // ≥ 1 once the interval is inside the list
        switch (rule) {
            case Choose::RandomFromAll:
                chosen = Engine::Random::Range(0, n);
                analyticsData.IsRandom = true;
                break;
            case Choose::LoopAll:
                // With 10 levels, index 23 gives position 3 and loop 2; index 10 gives position 0
                // and loop 1.
                chosen = levelIndex % n;
                analyticsData.LevelLoop = levelIndex / n;
                break;
            case Choose::RandomFromInterval:
                // The upper bound is passed as y + 1 so that y itself can be drawn, just as n
                // above stands one past the last position.
                chosen = Engine::Random::Range(x, levels.Interval.y + 1);
                analyticsData.IsRandom = true;
                break;
            case Choose::LoopInterval:
                // Counting restarts at the end of the list. With 10 levels and interval (4, 7),
                // span is 4: index 10 gives position 4 and loop 1, index 15 gives 4 + 5 % 4 = 5
                // and loop 5 / 4 + 1 = 2.
                chosen = x + (levelIndex - n) % span;
                analyticsData.LevelLoop = (levelIndex - n) / span + 1;
                break;
            default:
                return fail("the choice rule " + std::to_string(int(rule)) + " is unknown");
        }
    }
    analyticsData.LevelNumber = chosen + 1;
    return chosen;
}

// Tests the template before anything is instantiated. The reason is written on failure only, so
// GetLevel can reuse one string for the whole walk.
LevelData* MWorld::PlayableTemplate(int position, std::string& why) const {
    Configs::LevelTemplate& entry = _levelsConfig->Levels[size_t(position)];
    Engine::GameObject* root = entry.Get();
    if (!root) {
        why = entry.Error();
        return nullptr;
    }
    auto* data = root->GetComponent<LevelData>();
    if (!data) {
        why = "its root has no Tarnwick.DataContainers.LevelData";
        return nullptr;
    }
    if (!data->PlayerSpawnPoint) {
        why = "its LevelData has no PlayerSpawnPoint";
        return nullptr;
    }
    return data;
}

LevelData* MWorld::GetLevel(int levelIndex, LevelAnalyticsData& analyticsData) {
    if (levelIndex < 0) {
        LogError("level index is less than 0!");
        throw std::out_of_range("level index " + std::to_string(levelIndex) + " is less than 0");
    }
    if (!_levelsConfig) {
        LogError("The level list is not known yet; no level for index " + std::to_string(levelIndex));
        return nullptr;
    }
    std::string why;
    const int chosen = ChooseLevel(*_levelsConfig, levelIndex, analyticsData, &why);
    if (chosen < 0) {
        LogError("Couldn't choose a level for index " + std::to_string(levelIndex) + ": " + why);
        return nullptr;
    }
    const int n = int(_levelsConfig->Levels.size());
    // Tries each position at most once, wrapping at the end: with 10 levels and chosen = 8 the
    // order is 8, 9, 0, 1 and so on up to 7.
    for (int step = 0; step < n; ++step) {
        const int position = (chosen + step) % n;
        LevelData* data = PlayableTemplate(position, why);
        if (!data) {
            // Load errors already start with the template's path.
            const std::string name = _levelsConfig->Levels[size_t(position)].Describe();
            // rfind with position 0 tests whether the reason begins with the name, so the path is
            // not printed twice.
            const std::string what = why.rfind(name, 0) == 0 ? why : name + ": " + why;
            LogError("Level " + std::to_string(position + 1) + " can't be played: " + what +
                     "; trying the next level of the list");
            continue;
        }
        // Replaces the number from ChooseLevel, which no longer fits after a skip; IsRandom and
        // LevelLoop still describe the original choice.
        analyticsData.LevelNumber = position + 1;
        analyticsData.LevelName = data->GetGameObject().GetName();
        return data;
    }
    LogError("None of the " + std::to_string(n) + " levels can be played");
    return nullptr;
}

LevelData* MWorld::GetLevel(int levelIndex) {
    LevelAnalyticsData discarded;
    return GetLevel(levelIndex, discarded);
}

Engine::Task<void> MWorld::PreloadLevel() {
    Engine::Ref<MWorld> self(this);
    co_await UnloadLevel();
    // Listeners run after the unload, when CurrentLevel is empty and LevelActive is false.
    LevelReloading.OnNext();
    if (!self) co_return;
    _currentLevelAnalyticsData = LevelAnalyticsData();
    if (!_mData) {
        LogError("Player data are not known yet; no level is loaded");
        co_return;
    }
    LevelData* levelTemplate = GetLevel(_mData->Level.Value(), _currentLevelAnalyticsData);
    if (!levelTemplate) _currentLevelAnalyticsData = LevelAnalyticsData();  // it describes no level
    if (levelTemplate) {
        const Engine::Vector3 at = _levelsConfig->LevelSpawnPosition;
        Engine::GameObject* level =
            Engine::Object::Instantiate(levelTemplate->GetGameObject(), at, Engine::Quaternion(1, 0, 0, 0));
        // Built now, where the level stands, so that activating it only takes the cached build.
        std::vector<Engine::NavMeshSurface*> surfaces;
        level->GetComponentsInChildren(surfaces);
        if (surfaces.empty())
            LogError("Level " + levelTemplate->GetGameObject().GetName() +
                     " has no Engine.NavMeshSurface; nothing can walk on it");
        for (Engine::NavMeshSurface* surface : surfaces)
            surface->BuildNavMesh();
        _currentLevel = level->GetComponent<LevelData>();
        level->SetActive(false);
        // Published after the level is switched off, so listeners receive it inactive. Without a
        // template CurrentLevel stays empty, but the operation below runs either way.
        CurrentLevel.SetValue(_currentLevel);
    }
    // The managed-memory collection asked for here has no counterpart: nothing is collected.
    co_await Ambrel::Core::OperationsCore::Operations::Run<AppOperations::OnLevelLoadedOperation>();
}

Engine::Task<void> MWorld::ActivateLevel() {
    LevelData* level = _currentLevel.Get();
    // After UnloadLevel, _currentLevel can still point to the old level until the engine destroys
    // it; the destroy request marks it as gone.
    if (!level || level->GetGameObject().IsDestroyRequested()) {
        LogError("No level is loaded to activate");
        throw std::logic_error("ActivateLevel without a loaded level");
    }
    Engine::Transform* spawn = level->PlayerSpawnPoint.Get();
    if (!spawn) {
        LogError("Level " + level->GetGameObject().GetName() + " has no PlayerSpawnPoint");
        throw std::logic_error("ActivateLevel on a level without a PlayerSpawnPoint");
    }
    level->GetGameObject().SetActive(true);
    // The mesh is ready before anything hears of the battle: agents spawned for it start on it.
    std::vector<Engine::NavMeshSurface*> surfaces;
    level->GetGameObject().GetComponentsInChildren(surfaces);
    for (Engine::NavMeshSurface* surface : surfaces)
        surface->GetData();
    if (Components::CPlayer* player = _player.Get()) {
        Engine::GameObject& squad = player->GetGameObject();
        // Moved while still inactive, so the squad is switched on at the spawn point rather than
        // where the last battle left it.
        squad.GetTransform().SetPosition(spawn->GetPosition());
        squad.SetActive(true);
    }
    LevelActive.SetValue(true);
    co_return;
}

Engine::Task<void> MWorld::UnloadLevel() {
    // Listeners hear the end of the battle while the level still stands; it is switched off and
    // destroyed afterwards.
    LevelActive.SetValue(false);
    CurrentLevel.SetValue(Engine::Ref<LevelData>());
    if (Components::CPlayer* player = _player.Get()) player->GetGameObject().SetActive(false);
    // Testing the destroy request makes a second call in the same frame skip a level that is
    // already on its way out.
    if (LevelData* level = _currentLevel.Get(); level && !level->GetGameObject().IsDestroyRequested()) {
        Engine::GameObject& root = level->GetGameObject();
        root.SetActive(false);
        Engine::Object::Destroy(&root);
    }
    co_return;
}

}  // namespace Tarnwick::AppManagers
