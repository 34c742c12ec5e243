/*
 * Checks the shared configuration references that are filled in through the registered fields,
 * then hands them out through plain accessors. Initialization first tests the references, then the
 * authored numbers: a missing asset ends in AbortRegistration, while a bad number is logged and
 * lets the manager go on. The accessors test nothing themselves, so their results can be relied on
 * as non-null after a successful initialization and not before.
 */
#include "game/managers/MConfig.h"

#include <cmath>
#include <string>

#include "game/configs/CameraConfig.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/CurvesConfig.h"
#include "game/configs/DevConfig.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/LevelsConfig.h"

namespace Tarnwick::AppManagers {

ENGINE_REGISTER(MConfig, t) {
    t.Field("_devConfig", &MConfig::_devConfig)
        .Field("_coreConfig", &MConfig::_coreConfig)
        .Field("_heroProgressionConfig", &MConfig::_heroProgressionConfig)
        .Field("_cameraConfig", &MConfig::_cameraConfig)
        .Field("_levelsConfig", &MConfig::_levelsConfig)
        .Field("_curvesConfig", &MConfig::_curvesConfig);
}

Configs::DevConfig* MConfig::Dev() const {
    return _devConfig.Get();
}
Configs::CoreConfig* MConfig::Core() const {
    return _coreConfig.Get();
}
Configs::HeroProgressionConfig* MConfig::HeroProgression() const {
    return _heroProgressionConfig.Get();
}
Configs::CameraConfig* MConfig::Camera() const {
    return _cameraConfig.Get();
}
Configs::LevelsConfig* MConfig::Levels() const {
    return _levelsConfig.Get();
}

Engine::Task<void> MConfig::ManagerInitialization() {
    // The flag lets the checks run to the end, so one run names each missing asset. With Core and
    // Levels both unset, two errors are logged before the closing one.
    bool failed = false;
    if (!_devConfig) {
        LogError("DevConfig is not stated");
        failed = true;
    }
    if (!_coreConfig) {
        LogError("CoreConfig is not stated");
        failed = true;
    }
    if (!_heroProgressionConfig) {
        LogError("HeroProgression is not stated");
        failed = true;
    } else {
        // Must come before CheckAuthoredValues, which asks the progression for its LevelCount. It
        // also runs when another asset is missing and the registration is given up further down.
        _heroProgressionConfig->Init();
    }
    if (!_cameraConfig) {
        LogError("CameraConfig is not stated");
        failed = true;
    }
    if (!_levelsConfig) {
        LogError("LevelsConfig is not stated");
        failed = true;
    }
    if (failed) {
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    CheckAuthoredValues();
    co_return;
}

void MConfig::CheckAuthoredValues() {
    // Dereferenced without a test: the caller gets here only after the checked references were
    // found set.
    const Configs::CoreConfig& core = *_coreConfig;
    if (core.MaxLevel <= 0)
        LogError("CoreConfig.MaxLevel is " + std::to_string(core.MaxLevel) +
                 "; the level ratio is taken as 1 (full difficulty from the first level)");
    if (core.HeroesInSquadMinMax.y <= 0)
        LogError("CoreConfig.HeroesInSquadMinMax.y is " + std::to_string(core.HeroesInSquadMinMax.y) +
                 "; no hero goes into battle and the squad ratio is taken as 1");
    // The negated comparisons also catch NaN, which is not greater than 0; infinity passes them
    // and is left to isfinite.
    if (!(core.EnemySpawnInterval.x > 0.0f) || !(core.EnemySpawnInterval.y > 0.0f) ||
        !std::isfinite(core.EnemySpawnInterval.x) || !std::isfinite(core.EnemySpawnInterval.y))
        LogError("CoreConfig.EnemySpawnInterval must be positive at both ends");
    if (_heroProgressionConfig->LevelCount() == 0) LogError("HeroProgressionConfig has no heroes");
    if (_levelsConfig->RoundRewardIncreaseInterval < 1)
        LogError("LevelsConfig.RoundRewardIncreaseInterval is " +
                 std::to_string(_levelsConfig->RoundRewardIncreaseInterval) +
                 "; the round reward never increases");
}

}  // namespace Tarnwick::AppManagers
