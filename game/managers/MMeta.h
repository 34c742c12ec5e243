#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/Manager.h"

namespace Engine {
class Collider;
class Routine;
class Transform;
}  // namespace Engine

namespace Tarnwick::AppManagers {

class MCamera;
class MConfig;
class MData;
class MPool;
class MWorld;

// Places what the two phases put into the world and keeps the numbers that tie a round together.
//
// - Merge phase (MWorld.LevelActive false): one merge hero per occupied squad slot of
//   MData.CurrentSquad, HubObject shown. TrySpawnMergeHero buys a hero with a spawn charge.
// - Battle (LevelActive true): HubObject hidden, merge heroes returned to the pool, the squad of
//   MData.GetSquadLevels() spawned at the squad root, EnemiesDead 0. The first
//   Events.RoundInputConfirmed places the start group around the squad and starts the spawning
//   routine; the first Events.RoundEndConditionsReached (either value) stops it and returns every
//   enemy to the pool. LevelActive false stops spawning, returns the squad and places the merge
//   heroes again. LevelActive starts false, so the stored heroes appear at start-up.
// - Spawn charges regenerate every frame in both phases, by wall-clock time, so a period with the
//   game closed counts in full on the first frame after the start.
// - EnemiesDead counts kills (written by enemy death); each increase updates RoundProgress and the
//   kill that reaches the quota fires RoundEndConditionsReached(true) once.
//
// Initialization waits for MData, MConfig, MPool, MCamera and MWorld in that order; without any of
// them it logs which and gives up its registration. It reports configuration values the spawning
// cannot use (no enemy tiers, MaxLevel or BaseSpawnChargeCooldown not positive).
//
// Choices made here:
// - Elapsed charge time is the difference of two UTC instants, so a daylight-saving change or a
//   change of time zone neither gives nor takes an hour. The times this manager writes to
//   MData.LastTimeGainedSpawnCharge are UTC date-times (the same instant a local one would store;
//   a local time is ambiguous in the hour a clock change repeats). A stored local time still reads.
// - A stored time in the future (device clock turned back, or a foreign store) is logged as a
//   warning and moved to now: the cooldown restarts instead of waiting, perhaps for years, for that
//   time. One more than MAX_PAST_SECONDS in the past (a zeroed or corrupt store) is logged once as
//   a warning and refills every charge. The charge count gained is computed in floating point and
//   clamped to what is missing, so no elapsed time overflows it. An unreadable stored time is
//   replaced by the time of start-up when MData loads (with its error), which gains nothing.
// - With a cooldown that is not a finite positive number nothing regenerates (logged once).
// - A quota of 0 or less gives RoundProgress 0 and never wins by kills; the quota is tested only
//   when EnemiesDead increases, so the reset to 0 at battle start never counts as the win.
// - A spawn interval that is not a finite positive number is logged once per battle and the
//   routine then handles at most one due spawn per frame; the number of due spawns in one frame is
//   computed in floating point and clamped before it becomes an int.
// - A battle that starts with no squad hero (an empty board) fires RoundEndConditionsReached(false)
//   at the player's first input instead of spawning enemies: nobody is there to fight.
// - A bought hero claims its slot in MData.CurrentSquad at once, so two purchases in one frame take
//   two slots; the merge board writes the same value when the hero registers.
// - The tier weights are read at the level ratio min(L, MaxLevel) ÷ MaxLevel (ratio 1 when MaxLevel
//   is not positive); weights that are all 0 or negative always choose the last tier.
// - The overlap buffer holds SPAWN_CHECK_SLOTS colliders; only whether any is found matters.
class MMeta : public Ambrel::Core::ManagersCore::Manager<MMeta> {
    ENGINE_OBJECT(MMeta, Ambrel::Core::ManagersCore::Manager<MMeta>)
public:
    static constexpr int SPAWN_CHECK_SLOTS = 8;
    static constexpr float MERGE_HERO_EMPTY_RADIUS = 0.75f;
    static constexpr float CLUSTER_SPREAD = 0.35f;
    // Stored charge times further in the past than this are reported as suspect.
    static constexpr double MAX_PAST_SECONDS = 60.0 * 60.0 * 24.0 * 366.0 * 10.0;

    MMeta();
    ~MMeta() override;

    // Enemies killed in the current round; enemy death increments it, a battle start resets it.
    Engine::ReactiveProperty<int32_t> EnemiesDead{0};
    // EnemiesDead ÷ quota, 0..1 (0 while the quota is not positive).
    Engine::ReactiveProperty<float> RoundProgress{0.0f};
    // Progress toward the next spawn charge, 0..1.
    Engine::ReactiveProperty<float> CurrentSpawnChargeProgress{0.0f};

    // Serialized: layers that count as occupied when a merge hero looks for a free place.
    Engine::LayerMask _spawnRaycastMask;
    // Serialized: the merge board on the ground plane (x = world x, y = world z).
    Engine::Rect _spawnRect{-2.0f, -2.0f, 4.0f, 4.0f};
    // Serialized: the merge-phase scenery, visible only outside battles.
    Engine::Ref<Engine::GameObject> HubObject;
    Engine::Transform* HubTransform() const;

    // Buys a merge hero of `level` into the first empty squad slot with one spawn charge. False
    // (nothing spent, nothing fired) with no charge or no empty slot.
    bool TrySpawnMergeHero(int level);

    // Board geometry, on the ground plane inside _spawnRect.
    Engine::Vector3 GetRandomEmptyPositionInSpawnBounds(float emptyAreaRadius);
    Engine::Vector3 GetRandomPositionInSpawnBounds() const;
    bool CheckIfInSpawnBounds(Engine::Vector3 position) const;
    bool CheckIfSpawnPositionIsEmpty(Engine::Vector3 position, float spawnRadius);

    // Enemy spawning; driven by the phase changes, public for the battle's own tools and tests.
    void StartSpawningEnemies(int startSpawnAmount, int squadSize);
    int SpawnInitialEnemies();
    void SpawnEnemyInCircle(Engine::Vector3 center, float circleRadius);
    void SpawnRandomEnemy(Engine::Vector3 position);
    Engine::Vector3 GetRandomPositionInCircle(Engine::Vector3 center, float circleRadius) const;
    // A tier position by the current level's probabilities; the last tier when none matches, -1
    // when there are no tiers.
    int GetRandomEnemyTier() const;
    // The tier chosen for a draw v in [0, 1] (GetRandomEnemyTier with its draw given).
    int EnemyTierForDraw(float v) const;
    void DespawnAllEnemies();

    // Merge heroes and the battle squad.
    void SpawnCurrentMergeHeroes();
    void SpawnMergeHeroWithID(int level, int id);
    void DespawnMergeHeroes();
    void SpawnSquadHero(int level, int id);
    int SpawnStartSquad();
    void DespawnSquad();

    // The normalised tier probabilities for the current level.
    const std::vector<float>& SpawnProbabilities() const { return _spawnProbabilities; }
    // The number of heroes in the current battle squad.
    int SquadSize() const { return _squadSize; }
    // The enemy quota of the current battle.
    int EnemyQuota() const;
    // Whether the spawning routine runs.
    bool IsSpawning() const;
    // Enemies spawned by this manager and not yet returned (in spawn order), and their number.
    std::vector<Engine::Transform*> ActiveEnemies() const;
    int ActiveEnemyCount() const;

    // The wall clock charges regenerate by (UTC). The default reads the device's clock; tests put
    // the engine's virtual clock behind it.
    using WallClock = std::function<Engine::DateTime()>;
    void SetWallClock(WallClock clock);
    Engine::DateTime WallClockUtcNow() const;
    // One regeneration step at the current wall-clock time; runs every frame.
    void UpdateSpawnCharges();

protected:
    Engine::Task<void> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    void OnLevelActiveChanged(bool active);
    void OnLevelChanged(int level);
    void OnEnemiesDeadChanged(int value);
    void OnRoundInputConfirmed();
    void CheckConfig() const;
    Engine::Routine EnemySpawnCor(int maxEnemies, float spawnInterval, float clusterSizeProbability);
    float RandomSpawnDistance() const;

    Engine::Ref<MData> _mData;
    Engine::Ref<MPool> _mPool;
    Engine::Ref<MConfig> _mConfig;
    Engine::Ref<MCamera> _mCamera;
    Engine::Ref<MWorld> _mWorld;
    Engine::CompositeDisposable _spawnDisposable;
    std::array<Engine::Collider*, SPAWN_CHECK_SLOTS> _spawnCheckColliders{};
    std::vector<float> _spawnProbabilities;
    int _squadSize = 0;
    // What this manager spawned; entries that went back to the pool (inactive) are skipped.
    std::vector<Engine::Ref<Engine::Transform>> _enemies;
    std::vector<Engine::Ref<Engine::Transform>> _squad;
    WallClock _wallClock;
    bool _spawning = false;
    bool _warnedCooldown = false;
    bool _warnedStoredTime = false;
};

}  // namespace Tarnwick::AppManagers
