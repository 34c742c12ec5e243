/*
 * Runs both halves of the game loop: the merge board with its regenerating spawn charges, and the
 * battle with its squad, enemies and progress. MWorld.LevelActive switches between them, clearing
 * one side's heroes before placing the other's. In battle, RoundInputConfirmed starts the enemy
 * routine, kills counted in EnemiesDead drive RoundProgress, and reaching the quota publishes a
 * win. Subscriptions for the manager's lifetime go to LifetimeDisposables; those of a single
 * battle, the enemy routine included, go to _spawnDisposable, so clearing it stops the spawning.
 */
#include "game/managers/MMeta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/async/Routine.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/reactive/Streams.h"
#include "engine/render/Camera.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "game/components/CHero.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/CMergeable.h"
#include "game/components/CPlayer.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/CoreConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MCamera.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MPool.h"
#include "game/managers/MWorld.h"

namespace Tarnwick::AppManagers {

using Ambrel::Core::ManagersCore::Managers;
using Engine::DateTime;
using Engine::DateTimeKind;

ENGINE_REGISTER(MMeta, t) {
    t.Field("_spawnRaycastMask", &MMeta::_spawnRaycastMask)
        .Field("_spawnRect", &MMeta::_spawnRect)
        .Field("HubObject", &MMeta::HubObject);
}

namespace {

constexpr double TICKS_PER_SECOND = double(DateTime::TICKS_PER_SECOND);
// More due spawns than this in one frame are not worth counting: the routine ends far sooner.
constexpr double MAX_DUE_PER_FRAME = 1'000'000.0;

bool FinitePositive(double v) {
    // NaN, infinities, zero and negative numbers fail, so a value that passes can be used as a
    // divisor.
    return std::isfinite(v) && v > 0.0;
}

// The two dates as UTC instants, in seconds from `from` to `to`.
double SecondsBetween(const DateTime& from, const DateTime& to) {
    // Both dates are brought to UTC first because their kinds can differ: MData's default is local
    // time, while this manager stores UTC. A raw tick difference would then be off by the time
    // zone.
    const int64_t a = from.ToUniversalTime().Ticks();
    const int64_t b = to.ToUniversalTime().Ticks();
    return double(b - a) / TICKS_PER_SECOND;
}

std::string FloatText(float v) {
    return std::to_string(v);
}

}  // namespace

MMeta::MMeta() : _wallClock([] { return DateTime::UtcNow(); }) {}

MMeta::~MMeta() = default;

Engine::Transform* MMeta::HubTransform() const {
    return HubObject ? &HubObject->GetTransform() : nullptr;
}

void MMeta::SetWallClock(WallClock clock) {
    _wallClock = clock ? std::move(clock) : WallClock([] { return DateTime::UtcNow(); });
}

DateTime MMeta::WallClockUtcNow() const {
    return _wallClock().ToUniversalTime();
}

Engine::Task<void> MMeta::ManagerInitialization() {
    Engine::Ref<MMeta> self(this);
    MData* data = co_await Managers::ResolveAsync<MData>();
    if (!self) co_return;
    MConfig* config = co_await Managers::ResolveAsync<MConfig>();
    if (!self) co_return;
    MPool* pool = co_await Managers::ResolveAsync<MPool>();
    if (!self) co_return;
    MCamera* camera = co_await Managers::ResolveAsync<MCamera>();
    if (!self) co_return;
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    if (!self) co_return;
    const char* missing = !data     ? "MData"
                          : !config ? "MConfig"
                          : !pool   ? "MPool"
                          : !camera ? "MCamera"
                          : !world  ? "MWorld"
                                    : nullptr;
    if (missing) {
        LogError(std::string(missing) + " couldn't be resolved; nothing can be spawned");
        AbortRegistration();
        co_return;
    }
    _mData = data;
    _mConfig = config;
    _mPool = pool;
    _mCamera = camera;
    _mWorld = world;
    _spawnProbabilities.assign(_mConfig->Core()->EnemySpawnInfos.size(), 0.0f);
    _warnedCooldown = false;
    _warnedStoredTime = false;
    CheckConfig();

    // The first value delivered is skipped, so only later changes of the kill count reach the
    // progress code. Level is subscribed before LevelActive, so the handler for the tier
    // probabilities is in place ahead of the phase handler that leads to spawning.
    EnemiesDead.AsObservable()
        .Skip(1)
        .Subscribe([this](const int32_t& v) { OnEnemiesDeadChanged(v); })
        .AddTo(LifetimeDisposables);
    _mData->Level.Subscribe([this](const int32_t& level) { OnLevelChanged(level); })
        .AddTo(LifetimeDisposables);
    _mWorld->LevelActive.Subscribe([this](const bool& active) { OnLevelActiveChanged(active); })
        .AddTo(LifetimeDisposables);
    Engine::Streams::EveryFrame()
        .Subscribe([this](const int64_t&) { UpdateSpawnCharges(); })
        .AddTo(LifetimeDisposables);
}

void MMeta::OnManagerDisable() {
    // Dropping the subscriptions also cancels the enemy routine. A cancelled routine does not
    // reach the callback that resets _spawning, so the flag is reset by hand.
    _spawnDisposable.Clear();
    _spawning = false;
}

void MMeta::CheckConfig() const {
    // Reports only, and changes nothing: the code that uses each value has its own guard, such as
    // SpawnRandomEnemy returning on an empty Template.
    const Configs::CoreConfig& core = *_mConfig->Core();
    if (core.EnemySpawnInfos.empty())
        LogError("CoreConfig.EnemySpawnInfos is empty; no enemy can be spawned");
    for (size_t i = 0; i < core.EnemySpawnInfos.size(); ++i)
        if (!core.EnemySpawnInfos[i].Template)
            LogError("CoreConfig.EnemySpawnInfos[" + std::to_string(i) +
                     "] has no Template; that tier spawns nothing");
    if (core.MaxLevel <= 0)
        LogError("CoreConfig.MaxLevel is " + std::to_string(core.MaxLevel) +
                 "; the enemy tiers use the weights of the last level ratio (1)");
    if (!FinitePositive(core.BaseSpawnChargeCooldown))
        LogError("CoreConfig.BaseSpawnChargeCooldown is " + FloatText(core.BaseSpawnChargeCooldown) +
                 "; spawn charges do not regenerate");
}

// ---------------------------------------------------------------------------------------------
// Phases

void MMeta::OnLevelActiveChanged(bool active) {
    if (active) {
        if (HubObject) HubObject->SetActive(false);
        DespawnMergeHeroes();
        EnemiesDead.SetValue(0);
        RoundProgress.SetValue(0.0f);
        _squadSize = SpawnStartSquad();
        // With nobody on the field no enemy would ever be fought: the round is lost once it starts.
        if (_squadSize == 0) {
            LogWarning("The battle starts with no hero in the squad; the round is lost");
            // The loss waits for RoundStarted because MGame publishes that at the end of its
            // launch, with its listener for the result already armed. The return below leaves
            // RoundInputConfirmed unsubscribed, so no enemies are spawned in such a round.
            Events::RoundStarted
                .Subscribe([this] {
                    _spawnDisposable.Clear();
                    Events::RoundEndConditionsReached.OnNext(false);
                })
                .AddTo(_spawnDisposable);
            return;
        }
        Events::RoundInputConfirmed.Subscribe([this] { OnRoundInputConfirmed(); }).AddTo(_spawnDisposable);
    } else {
        _spawnDisposable.Clear();
        _spawning = false;
        if (HubObject) HubObject->SetActive(true);
        DespawnSquad();
        SpawnCurrentMergeHeroes();
    }
}

void MMeta::OnRoundInputConfirmed() {
    // The order matters: StartSpawningEnemies begins by clearing _spawnDisposable, which drops the
    // RoundInputConfirmed subscription, so a second confirmation starts nothing. The round-end
    // subscription has to be added afterwards or it would be cleared too.
    StartSpawningEnemies(SpawnInitialEnemies(), _squadSize);
    Events::RoundEndConditionsReached
        .Subscribe([this](const bool&) {
            DespawnAllEnemies();
            _spawnDisposable.Clear();
            _spawning = false;
        })
        .AddTo(_spawnDisposable);
}

// ---------------------------------------------------------------------------------------------
// Round progress

int MMeta::EnemyQuota() const {
    if (!_mConfig || !_mData) return 0;
    return _mConfig->Core()->GetMaxEnemiesBySquadSize(_squadSize, _mData->Level.Value());
}

void MMeta::OnEnemiesDeadChanged(int value) {
    static_assert(sizeof(int) == sizeof(int32_t));
    const int quota = EnemyQuota();
    // A quota of 0 or less cannot serve as a divisor; such a round keeps its progress at 0 and
    // can't be won by kills.
    if (quota <= 0) {
        RoundProgress.SetValue(0.0f);
        return;
    }
    // 12 kills of 40 give 0.3, and kills beyond the quota stay at 1. The win below tests for
    // equality, so it is published when the count reaches 40 and not again at 41.
    RoundProgress.SetValue(std::clamp(float(double(value) / double(quota)), 0.0f, 1.0f));
    // Only a kill wins: the reset to 0 at battle start is a change too, and must not count.
    if (value > 0 && value == quota) Events::RoundEndConditionsReached.OnNext(true);
}

// ---------------------------------------------------------------------------------------------
// Spawn charges

void MMeta::UpdateSpawnCharges() {
    if (!_mData || !_mConfig) return;
    const double cooldown = _mConfig->Core()->BaseSpawnChargeCooldown;
    if (!FinitePositive(cooldown)) {
        if (!_warnedCooldown)
            LogError("Spawn charges do not regenerate: the cooldown is not a positive number");
        _warnedCooldown = true;
        return;
    }
    const DateTime now = WallClockUtcNow();
    double elapsed = SecondsBetween(_mData->LastTimeGainedSpawnCharge.Value(), now);

    if (elapsed < 0.0) {
        // The device clock was turned back, or the store holds a time it never reached: start the
        // cooldown again from now instead of waiting for that time.
        LogWarning("The last spawn charge time " + _mData->LastTimeGainedSpawnCharge.Value().ToString() +
                   " lies " + std::to_string(-elapsed) + " s in the future; the cooldown restarts now");
        _mData->LastTimeGainedSpawnCharge.SetValue(now);
        elapsed = 0.0;
    } else if (elapsed > MAX_PAST_SECONDS) {
        if (!_warnedStoredTime)
            LogWarning("The last spawn charge time " + _mData->LastTimeGainedSpawnCharge.Value().ToString() +
                       " lies more than " + std::to_string(int64_t(MAX_PAST_SECONDS)) +
                       " s in the past; it counts as a full refill");
        _warnedStoredTime = true;
    } else {
        _warnedStoredTime = false;
    }

    // With a cooldown of 60 s, 150 s elapsed and 1 charge of 5, two charges are gained, 30 s
    // remain, and the stored time becomes now minus 30 s. The cooldown already under way thus
    // carries over, and the progress shows 0.5.
    const double rem = std::fmod(elapsed, cooldown);
    const int32_t max = _mData->MaxSpawnCharges.Value();
    const int32_t current = _mData->CurrentSpawnCharges.Value();
    if (elapsed > cooldown) {
        // Full charges leave the stored time alone; TrySpawnMergeHero restarts it with the first
        // charge spent.
        if (current >= max) return;
        // The last missing charge needs no remainder, as nothing regenerates while full, so the
        // stored time is not rewritten and the progress is shown as 1.
        if (current == max - 1) {
            _mData->CurrentSpawnCharges.SetValue(max);
            CurrentSpawnChargeProgress.SetValue(1.0f);
            return;
        }
        // In floating point and clamped to what is missing: a huge elapsed time cannot overflow.
        const double missing = double(max) - double(current);
        const double gained = std::min(std::trunc(elapsed / cooldown), missing);
        _mData->CurrentSpawnCharges.SetValue(int32_t(double(current) + gained));
        const int64_t remTicks = int64_t(std::llround(rem * TICKS_PER_SECOND));
        _mData->LastTimeGainedSpawnCharge.SetValue(DateTime(now.Ticks() - remTicks, DateTimeKind::Utc));
    }
    CurrentSpawnChargeProgress.SetValue(float(rem / cooldown));
}

// ---------------------------------------------------------------------------------------------
// Merge board

bool MMeta::TrySpawnMergeHero(int level) {
    if (!_mData) return false;
    // Nothing is paid until both a charge and a free slot are found; the lowest free slot is
    // taken.
    if (_mData->CurrentSpawnCharges.Value() < 1) return false;
    int slot = -1;
    for (size_t i = 0; i < _mData->CurrentSquad.size(); ++i)
        if (_mData->CurrentSquad[i].Value() < 0) {
            slot = int(i);
            break;
        }
    if (slot < 0) return false;
    // Has to be compared before the charge is taken. While the charges are full the stored time
    // may lie far back: with 5 of 5 and a time one hour old, the next UpdateSpawnCharges would see
    // a whole hour elapsed and give the spent charge straight back.
    if (_mData->CurrentSpawnCharges.Value() == _mData->MaxSpawnCharges.Value())
        _mData->LastTimeGainedSpawnCharge.SetValue(WallClockUtcNow());
    _mData->CurrentSpawnCharges.SetValue(_mData->CurrentSpawnCharges.Value() - 1);
    SpawnMergeHeroWithID(level, slot);
    Events::HeroSpawned.OnNext(Engine::Unit{});
    return true;
}

void MMeta::SpawnCurrentMergeHeroes() {
    if (!_mData) return;
    for (size_t i = 0; i < _mData->CurrentSquad.size(); ++i) {
        const int32_t level = _mData->CurrentSquad[i].Value();
        if (level >= 0) SpawnMergeHeroWithID(level, int(i));
    }
}

void MMeta::SpawnMergeHeroWithID(int level, int id) {
    if (!_mData || !_mConfig || !_mPool) return;
    // The slot is claimed now, not when the hero registers at the end of the frame, so a second
    // purchase in the same frame finds it taken.
    if (id >= 0 && size_t(id) < _mData->CurrentSquad.size()) _mData->CurrentSquad[size_t(id)].SetValue(level);
    const Engine::Vector3 position = GetRandomEmptyPositionInSpawnBounds(MERGE_HERO_EMPTY_RADIUS);
    Engine::Transform* hero =
        _mPool->Spawn(_mConfig->Core()->MergeHeroTemplate.Get(), position, Engine::Quaternion(1, 0, 0, 0));
    if (!hero) return;
    if (auto* entity = hero->GetComponent<Ambrel::Core::ECS::Entity>())
        entity->EnableComponent<Components::CMergeable>();
    if (auto* c = hero->GetComponent<Components::CHero>()) {
        c->Level.SetValue(level);
        c->OrderID = id;
    } else {
        LogError("The merge hero template has no Tarnwick.Components.CHero");
    }
}

void MMeta::DespawnMergeHeroes() {
    const auto& views = Components::CMergeHeroView::GetAllComponents();
    // Walks from the end, so a removal from the list does not shift the entries still to be
    // visited.
    for (int i = views.Count() - 1; i >= 0; --i) {
        if (i >= views.Count()) continue;  // a despawn may have removed more than one
        if (_mPool) _mPool->Despawn(views[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Battle squad

int MMeta::SpawnStartSquad() {
    if (!_mData) return 0;
    // Levels come highest first, so id 0 is the strongest hero and not the hero of board slot 0.
    // The count returned is that of the levels, whether or not the pool delivered each hero.
    const std::vector<int32_t> levels = _mData->GetSquadLevels();
    for (size_t i = 0; i < levels.size(); ++i)
        SpawnSquadHero(levels[i], int(i));
    return int(levels.size());
}

void MMeta::SpawnSquadHero(int level, int id) {
    if (!_mConfig || !_mPool || !_mWorld) return;
    Components::CPlayer* player = _mWorld->Player();
    const Engine::Vector3 position = player ? player->GetTransform().GetPosition() : Engine::Vector3(0.0f);
    Engine::Transform* hero =
        _mPool->Spawn(_mConfig->Core()->SquadHeroTemplate.Get(), position, Engine::Quaternion(1, 0, 0, 0));
    if (!hero) return;
    if (auto* c = hero->GetComponent<Components::CHero>()) {
        c->Level.SetValue(level);
        c->OrderID = id;
    } else {
        LogError("The squad hero template has no Tarnwick.Components.CHero");
    }
    _squad.emplace_back(hero);
}

void MMeta::DespawnSquad() {
    // Testing before the decrement lets the unsigned index stop at 0 and copes with an empty list.
    // Inactive heroes are taken as already back in the pool, so they are not despawned a second
    // time.
    for (size_t i = _squad.size(); i-- > 0;) {
        Engine::Transform* hero = _squad[i].Get();
        if (hero && hero->GetGameObject().IsActiveSelf() && _mPool) _mPool->Despawn(hero);
    }
    _squad.clear();
}

// ---------------------------------------------------------------------------------------------
// Board geometry

Engine::Vector3 MMeta::GetRandomPositionInSpawnBounds() const {
    // The rectangle lies flat on the board: its y range is used as world z, and the height is 0.
    const float x = Engine::Random::Range(_spawnRect.XMin(), _spawnRect.XMax());
    const float z = Engine::Random::Range(_spawnRect.YMin(), _spawnRect.YMax());
    return {x, 0.0f, z};
}

Engine::Vector3 MMeta::GetRandomEmptyPositionInSpawnBounds(float emptyAreaRadius) {
    Engine::Vector3 p = GetRandomPositionInSpawnBounds();
    // Up to ten positions are tested. If they are all occupied the eleventh is returned untested,
    // so a crowded board still gets its hero, possibly overlapping another.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (CheckIfSpawnPositionIsEmpty(p, emptyAreaRadius)) return p;
        p = GetRandomPositionInSpawnBounds();
    }
    return p;
}

bool MMeta::CheckIfInSpawnBounds(Engine::Vector3 position) const {
    // Both edges belong to the board.
    return position.x >= _spawnRect.XMin() && position.x <= _spawnRect.XMax() &&
           position.z >= _spawnRect.YMin() && position.z <= _spawnRect.YMax();
}

bool MMeta::CheckIfSpawnPositionIsEmpty(Engine::Vector3 position, float spawnRadius) {
    // The drag colliders that mark a hero's place are triggers.
    return Engine::Physics::OverlapSphereNonAlloc(
               position, spawnRadius, _spawnCheckColliders.data(), SPAWN_CHECK_SLOTS, _spawnRaycastMask,
               Engine::QueryTriggerInteraction::Collide, Engine::OverlapOrder::Any) == 0;
}

// ---------------------------------------------------------------------------------------------
// Enemies

void MMeta::OnLevelChanged(int level) {
    const Configs::CoreConfig& core = *_mConfig->Core();
    const size_t n = core.EnemySpawnInfos.size();
    _spawnProbabilities.assign(n, 0.0f);
    // Level 5 of 20 gives 0.25, and level 30 of 20 stays at 1. A MaxLevel that is not positive
    // gives 1 without dividing.
    const float ratio =
        core.MaxLevel > 0 ? float(std::min(level, core.MaxLevel)) / float(core.MaxLevel) : 1.0f;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const float w = core.EnemySpawnInfos[i].ProbabilityWeightCurve.Evaluate(ratio);
        // One NaN or infinite weight would spoil the sum for the other tiers, so it counts as 0.
        _spawnProbabilities[i] = std::isfinite(w) ? w : 0.0f;
        sum += std::max(0.0f, _spawnProbabilities[i]);
    }
    Engine::Log::Info("Probabilities for level -> " + std::to_string(level));
    for (size_t i = 0; i < n; ++i) {
        // No positive weight: every probability 0, so the draw falls through to the last tier.
        _spawnProbabilities[i] = sum > 0.0 ? float(_spawnProbabilities[i] / sum) : 0.0f;
        Engine::Log::Info("    " + FloatText(_spawnProbabilities[i]));
    }
}

// Lays the probabilities end to end and finds the stretch the draw falls into: for 0.5, 0.3 and
// 0.2, a draw of 0.6 lies between 0.5 and 0.8 and gives tier 1. A draw inside no stretch gives the
// last tier; without tiers the result is -1, on which SpawnRandomEnemy spawns nothing.
int MMeta::EnemyTierForDraw(float v) const {
    const int n = int(_spawnProbabilities.size());
    if (n == 0) return -1;
    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float p = _spawnProbabilities[size_t(i)];
        if (v > s && v < s + p) return i;
        s += p;
    }
    return n - 1;
}

int MMeta::GetRandomEnemyTier() const {
    return EnemyTierForDraw(Engine::Random::Value());
}

void MMeta::SpawnRandomEnemy(Engine::Vector3 position) {
    if (!_mConfig || !_mPool) return;
    const int tier = GetRandomEnemyTier();
    if (tier < 0) return;
    const Engine::GameObject* prefab = _mConfig->Core()->EnemySpawnInfos[size_t(tier)].Template.Get();
    if (!prefab) return;  // reported at initialization
    Engine::Transform* enemy = _mPool->Spawn(prefab, position, Engine::Quaternion(1, 0, 0, 0));
    if (!enemy) return;
    // Keep the list to the enemies still out, so it does not grow with every reuse.
    std::erase_if(_enemies, [](const Engine::Ref<Engine::Transform>& e) {
        return !e || !e->GetGameObject().IsActiveSelf();
    });
    _enemies.emplace_back(enemy);
}

Engine::Vector3 MMeta::GetRandomPositionInCircle(Engine::Vector3 center, float circleRadius) const {
    // The point lies on the rim, not inside the circle: a draw of 0.25 is a quarter turn, which
    // with a radius of 10 adds 10 to x and leaves z. The centre's height is kept.
    const float a = Engine::Random::Value() * float(M_PI) * 2.0f;
    return {center.x + std::sin(a) * circleRadius, center.y, center.z + std::cos(a) * circleRadius};
}

void MMeta::SpawnEnemyInCircle(Engine::Vector3 center, float circleRadius) {
    SpawnRandomEnemy(GetRandomPositionInCircle(center, circleRadius));
}

float MMeta::RandomSpawnDistance() const {
    const Engine::Vector2 r = _mConfig->Core()->EnemySpawnRadiusMinMax;
    return Engine::Random::Range(r.x, r.y);
}

// Each starting enemy gets its own angle and distance, the distance being twice what the later
// clusters use. The result is the number asked for, which StartSpawningEnemies takes off the
// quota.
int MMeta::SpawnInitialEnemies() {
    if (!_mConfig || !_mWorld) return 0;
    const auto range = _mConfig->Core()->EnemyStartNumberMinMax;
    const int n = std::max(0, Engine::Random::Range(range.x, range.y));
    Components::CPlayer* player = _mWorld->Player();
    const Engine::Vector3 c = player ? player->GetTransform().GetPosition() : Engine::Vector3(0.0f);
    for (int i = 0; i < n; ++i)
        SpawnEnemyInCircle(c, 2.0f * RandomSpawnDistance());
    return n;
}

void MMeta::StartSpawningEnemies(int startSpawnAmount, int squadSize) {
    _spawnDisposable.Clear();
    if (!_mConfig || !_mData) return;
    const Configs::CoreConfig& core = *_mConfig->Core();
    const int level = _mData->Level.Value();
    const int quota = core.GetMaxEnemiesBySquadSize(squadSize, level);
    // The enemies already placed count towards the quota: 40 with 6 placed gives 34. The
    // subtraction is done in 64 bits and clamped, so extreme values cannot overflow int.
    const int toSpawn = int(std::clamp<int64_t>(
        int64_t(quota) - startSpawnAmount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Log(std::to_string(toSpawn) + " enemies in level");
    const float interval = core.GetSpawnIntervalBySquadSize(squadSize, level);
    Log(FloatText(interval) + " spawn interval");
    Log(FloatText(interval * float(quota)) + " ratio");
    const float cluster = core.EnemySpawnClusterSize;
    Engine::Ref<MMeta> self(this);
    // Set before the subscription, so that a routine finishing right away leaves the flag false
    // rather than true.
    _spawning = true;
    Engine::Streams::FromRoutine(
        [this, toSpawn, interval, cluster] { return EnemySpawnCor(toSpawn, interval, cluster); })
        .Subscribe([self](const Engine::Unit&) {
            if (self) self->_spawning = false;
        })
        .AddTo(_spawnDisposable);
}

// Accumulates frame time and turns it into due spawns, which are released in clusters around the
// player. The first pass has no time gathered yet, so with a valid interval the first spawn falls
// due only after a full interval.
Engine::Routine MMeta::EnemySpawnCor(int maxEnemies, float spawnInterval, float clusterSizeProbability) {
    int spawned = 0;
    double t = 0.0;
    int64_t cluster = 0;
    const bool validInterval = FinitePositive(spawnInterval);
    if (!validInterval)
        LogError("The spawn interval " + FloatText(spawnInterval) +
                 " is not a positive number; one spawn is due each frame");
    for (;;) {
        // The due times of this frame: all that t covers, or one per frame without a usable interval.
        int64_t due = validInterval ? 0 : 1;
        if (validInterval && t >= spawnInterval) {
            // With an interval of 0.5 s and 1.2 s gathered, two spawns are due and 0.2 s carries
            // over to the next frames. The cap comes before the cast to an integer, which is
            // undefined for a double out of range.
            const double k = std::min(std::trunc(t / spawnInterval), MAX_DUE_PER_FRAME);
            due = int64_t(k);
            t = std::fmod(t, double(spawnInterval));
        }
        if (due > 0) {
            // The count carries over between due times: with clusterSizeProbability at 0.7, a draw
            // of 0.4 leaves it waiting and a draw of 0.8 releases what has gathered, so higher
            // values give fewer, larger clusters.
            cluster += due;
            // Put off: the due spawns join a bigger cluster at a later due time.
            if (Engine::Random::Value() >= clusterSizeProbability) {
                // Looked up at each release, so the cluster appears around where the player stands
                // at that moment. One centre is drawn for the whole cluster, and its enemies
                // scatter around it by up to CLUSTER_SPREAD.
                Components::CPlayer* player = _mWorld ? _mWorld->Player() : nullptr;
                const Engine::Vector3 at =
                    player ? player->GetTransform().GetPosition() : Engine::Vector3(0.0f);
                const Engine::Vector3 c = GetRandomPositionInCircle(at, RandomSpawnDistance());
                for (int64_t j = 0; j < cluster; ++j) {
                    const Engine::Vector2 q = Engine::Random::InsideUnitCircle();
                    SpawnRandomEnemy(c + Engine::Vector3(q.x, 0.0f, q.y) * CLUSTER_SPREAD);
                    ++spawned;
                    if (spawned > maxEnemies) co_return;
                }
                cluster = 0;
            }
        }
        co_await Engine::WaitNextStep{};
        t += double(Engine::Time::DeltaTime());
    }
}

void MMeta::DespawnAllEnemies() {
    // Enemies that are already inactive are skipped, so none is handed to the pool a second time;
    // the list is then emptied for the next battle.
    for (size_t i = _enemies.size(); i-- > 0;) {
        Engine::Transform* enemy = _enemies[i].Get();
        if (enemy && enemy->GetGameObject().IsActiveSelf() && _mPool) _mPool->Despawn(enemy);
    }
    _enemies.clear();
}

bool MMeta::IsSpawning() const {
    return _spawning;
}

std::vector<Engine::Transform*> MMeta::ActiveEnemies() const {
    // The list can still hold destroyed or despawned enemies, because it is pruned only when
    // SpawnRandomEnemy adds one, so each entry is tested. The raw pointers are a snapshot and
    // should not be kept across frames.
    std::vector<Engine::Transform*> out;
    for (const auto& e : _enemies)
        if (e && e->GetGameObject().IsActiveSelf()) out.push_back(e.Get());
    return out;
}

int MMeta::ActiveEnemyCount() const {
    return int(std::count_if(_enemies.begin(), _enemies.end(), [](const Engine::Ref<Engine::Transform>& e) {
        return e && e->GetGameObject().IsActiveSelf();
    }));
}

}  // namespace Tarnwick::AppManagers
