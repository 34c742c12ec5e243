#pragma once

#include "game/configs/VibrationsTypes.h"

namespace Tarnwick::AppManagers {

// Vibrates from anywhere without holding the manager: resolves MVibrations at once; when it is not
// registered (yet, or its configuration was incomplete) logs "[MVibration]: Action failed. Vibration
// Manager is not initialized yet." and does nothing.
class Vibrations {
public:
    Vibrations() = delete;
    static void PlayVibration(Configs::VibrationsTypes type);
};

}  // namespace Tarnwick::AppManagers
