#pragma once

#include "framework/core/MBWithLog.h"

namespace Tarnwick::AppCore {

// Scene-level switches of the main scene. DisableMultitouch is copied when the component is created.
class AppParameters : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(AppParameters, Ambrel::Utilities::MBWithLog)
public:
    static bool DisableMultitouch();

private:
    void Awake() override;

    bool _disableMultitouch = false;
    bool _loadLevelInMenu = false;  // authored, read by nothing
};

}  // namespace Tarnwick::AppCore
