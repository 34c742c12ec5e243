/*
 * Forwards a static vibration request to the registered manager. The manager is looked up on each
 * call and no pointer is kept, so calls start working once it is registered.
 */
#include "game/managers/Vibrations.h"

#include "engine/core/Log.h"
#include "framework/core/Managers.h"
#include "game/managers/MVibrations.h"

namespace Tarnwick::AppManagers {

void Vibrations::PlayVibration(Configs::VibrationsTypes type) {
    MVibrations* manager = Ambrel::Core::ManagersCore::Managers::Resolve<MVibrations>();
    if (!manager) {
        Engine::Log::Error("[MVibration]: Action failed. Vibration Manager is not initialized yet.");
        return;
    }
    manager->PlayVibrationImplementation(type);
}

}  // namespace Tarnwick::AppManagers
