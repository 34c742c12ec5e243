#pragma once

#include "engine/core/Ref.h"
#include "framework/core/Manager.h"

namespace Tarnwick::Configs {
class CameraConfig;
class CoreConfig;
class DevConfig;
class HeroProgressionConfig;
class LevelsConfig;
}  // namespace Tarnwick::Configs
namespace Tarnwick::Utilities::AnimationCurves {
class CurvesConfig;
}

namespace Tarnwick::AppManagers {

// Holds the shared configuration assets. At initialization it checks that all five are set (one
// error per missing asset, then "Couldn't initialize due to errors" and no registration), prepares
// the hero progression, and registers; so whoever resolves MConfig gets a complete configuration.
//
// It also logs one error for each authored value the formulas cannot use as intended (a MaxLevel or
// squad maximum that is not positive, spawn intervals that are not positive, a round reward
// interval below 1), without giving up its registration: the formulas guard those cases.
//
// It also holds the curve presets (CurvesConfig) so they load with the main scene; Curves finds
// them by itself, so that reference is neither exposed nor checked.
class MConfig : public Ambrel::Core::ManagersCore::Manager<MConfig> {
    ENGINE_OBJECT(MConfig, Ambrel::Core::ManagersCore::Manager<MConfig>)
public:
    Configs::DevConfig* Dev() const;
    Configs::CoreConfig* Core() const;
    Configs::HeroProgressionConfig* HeroProgression() const;
    Configs::CameraConfig* Camera() const;
    Configs::LevelsConfig* Levels() const;

protected:
    Engine::Task<void> ManagerInitialization() override;

private:
    void CheckAuthoredValues();

    Engine::Ref<Configs::DevConfig> _devConfig;
    Engine::Ref<Configs::CoreConfig> _coreConfig;
    Engine::Ref<Configs::HeroProgressionConfig> _heroProgressionConfig;
    Engine::Ref<Configs::CameraConfig> _cameraConfig;
    Engine::Ref<Configs::LevelsConfig> _levelsConfig;
    Engine::Ref<Utilities::AnimationCurves::CurvesConfig> _curvesConfig;
};

}  // namespace Tarnwick::AppManagers
