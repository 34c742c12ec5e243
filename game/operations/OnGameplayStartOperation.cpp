/*
 * Turns the merge camera off for the battle, then asks PhaseWindow for the battle window. Neither
 * step is awaited, so the returned task is already complete.
 */
#include "game/operations/OnGameplayStartOperation.h"

#include <utility>

// MCamera.h keeps its engine types incomplete.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/core/Managers.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/MCamera.h"
#include "game/operations/PhaseWindow.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(OnGameplayStartOperation, t) {}

Engine::Task<void> OnGameplayStartOperation::Run() {
    // In the fallback branch std::exchange sets the flag while reading its old value, so the first
    // run without a camera warns and later ones stay quiet.
    if (auto* camera = Ambrel::Core::ManagersCore::Managers::Resolve<AppManagers::MCamera>())
        camera->SetToMergeCamera(false);
    else if (!std::exchange(_reportedNoCamera, true))
        LogWarning("No camera manager: the battle camera can't be set");
    PhaseWindow::Show(BATTLE_WINDOW);
    return Engine::CompletedTask();
}

}  // namespace Tarnwick::AppOperations
