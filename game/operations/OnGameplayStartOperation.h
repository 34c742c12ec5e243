#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// Runs when a round has been launched: the battle camera setup, then the battle window starts
// showing with animation (not awaited; a window not registered yet is shown when it comes, see
// PhaseWindow). Without the camera manager the camera switch is skipped with one warning.
class OnGameplayStartOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(OnGameplayStartOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    static constexpr const char* BATTLE_WINDOW = "Tarnwick.UI.UIWGameplay";
    Engine::Task<void> Run() override;

private:
    bool _reportedNoCamera = false;
};

}  // namespace Tarnwick::AppOperations
