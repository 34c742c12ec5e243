#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "framework/core/Manager.h"
#include "game/configs/LevelData.h"
#include "game/managers/LevelAnalyticsData.h"

namespace Engine {
class GameObject;
}
namespace Tarnwick::Components {
class CPlayer;
}
namespace Tarnwick::Configs {
class LevelsConfig;
}

namespace Tarnwick::AppManagers {

class MConfig;
class MData;

// Owns the level being played and the squad root.
//
// States: idle (no level) → loaded (PreloadLevel: the level for MData.Level exists, inactive, while
// the merge board is in use) → active (ActivateLevel: the battle runs) → back through idle to loaded
// with the next PreloadLevel. LevelActive changes only in ActivateLevel (to true) and UnloadLevel
// (to false), and notifies only on a change.
//
// Initialization waits for MData and MConfig (without either it logs and never registers), reports
// level-list values the choice cannot use (an empty list, an interval outside it, an unknown choice
// rule), and instantiates CoreConfig.PlayerSquadTemplate once, inactive; the same squad root is
// reused for every battle, also when the manager is enabled again.
//
// Choices made here:
// - A level is instantiated at LevelsConfig.LevelSpawnPosition and its navigation meshes are built
//   right away, while it is still active, so the build's cost falls in the merge phase; activating
//   the level takes the build from the navigation cache before LevelActive turns true, so agents
//   spawned for the battle start on the mesh.
// - A template that is missing, fails to load, or lacks LevelData or its PlayerSpawnPoint is not
//   played: one error names it and the level after it in the list (wrapping round) is played
//   instead, and the analytics record describes the level actually loaded. With no usable level at
//   all, PreloadLevel leaves the world idle with an error, and ActivateLevel then fails.
// - The unloaded level is deactivated at once and destroyed at the end of the frame, so its
//   colliders and navigation mesh are gone before the next level is placed at the same spot.
// - The full memory collection a level load would ask for has no counterpart here (no collector).
// - Asking for a level index below 0 is a programming error (MData repairs stored values): the
//   error "level index is less than 0!" is logged and std::out_of_range thrown. A list the choice
//   cannot use gives no level and an error instead.
class MWorld : public Ambrel::Core::ManagersCore::Manager<MWorld> {
    ENGINE_OBJECT(MWorld, Ambrel::Core::ManagersCore::Manager<MWorld>)
public:
    // The instantiated level, or none while no level is loaded.
    Engine::ReactiveProperty<Engine::Ref<DataContainers::LevelData>> CurrentLevel;
    // True exactly while a battle level is active.
    Engine::ReactiveProperty<bool> LevelActive{false};
    // Fired each time a new level is about to be chosen and loaded.
    Engine::Subject<Engine::Unit> LevelReloading;

    // The CPlayer on the squad root; none without a squad template.
    Components::CPlayer* Player() const;
    // What analytics reports about the loaded level.
    const LevelAnalyticsData& CurrentLevelAnalyticsData() const { return _currentLevelAnalyticsData; }

    // Unloads the current level and loads the one for MData.Level, inactive; then runs
    // OnLevelLoadedOperation. Spans frames only through that operation.
    Engine::Task<void> PreloadLevel();
    // Activates the loaded level, puts the squad root at its spawn point (position only) and
    // activates it. Completes at once; fails when no level is loaded.
    Engine::Task<void> ActivateLevel();
    // Deactivates and destroys the loaded level and deactivates the squad. Completes at once;
    // a second call has no effect.
    Engine::Task<void> UnloadLevel();

    // The template (its LevelData) to play for a level index, filling `analyticsData`; none when
    // no level can be chosen. See the class comment for negative indices and broken templates.
    DataContainers::LevelData* GetLevel(int levelIndex, LevelAnalyticsData& analyticsData);
    DataContainers::LevelData* GetLevel(int levelIndex);

    // The choice rule alone: the position in `levels.Levels` for a level index of 0 or more, with
    // LevelNumber, IsRandom and LevelLoop filled in (LevelName is left alone). Indices inside the
    // list play their own level. Past its end WhenAllLevelsCompletedChoose decides: RandomFromAll
    // and RandomFromInterval draw with the engine's random numbers (the level just played may
    // come again), LoopAll plays index mod n (loop index ÷ n), LoopInterval plays
    // x + (index − n) mod span (loop (index − n) ÷ span + 1). -1, with `why` set, when the list is
    // empty, the interval is not inside it or the rule is unknown.
    static int ChooseLevel(const Configs::LevelsConfig& levels, int levelIndex,
                           LevelAnalyticsData& analyticsData, std::string* why = nullptr);

protected:
    Engine::Task<void> ManagerInitialization() override;

private:
    void CheckLevelsConfig() const;
    void CreateSquad();
    // The LevelData of the template at `position` when it can be played; otherwise none and why.
    DataContainers::LevelData* PlayableTemplate(int position, std::string& why) const;

    Engine::Ref<MData> _mData;
    Engine::Ref<MConfig> _mConfig;
    Engine::Ref<Configs::LevelsConfig> _levelsConfig;
    Engine::Ref<DataContainers::LevelData> _currentLevel;
    Engine::Ref<Components::CPlayer> _player;
    LevelAnalyticsData _currentLevelAnalyticsData;
};

}  // namespace Tarnwick::AppManagers
