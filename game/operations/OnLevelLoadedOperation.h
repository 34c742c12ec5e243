#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// Runs each time a level has been loaded for the merge phase, before the player sees it: the merge
// camera setup, then the merge window starts showing with animation (not awaited). The operation
// completes at once: a window not registered yet is waited for (up to the UI manager's time limit)
// and shown when it comes, so start-up never stalls on a window created later. Without the camera
// manager the camera switch is skipped with one warning.
class OnLevelLoadedOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(OnLevelLoadedOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    static constexpr const char* MERGE_WINDOW = "Tarnwick.UI.UIWMergeGameplay";
    Engine::Task<void> Run() override;

private:
    bool _reportedNoCamera = false;
};

}  // namespace Tarnwick::AppOperations
