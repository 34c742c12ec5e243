/*
 * Copies the multi-touch switch from the scene component into run-wide storage in Awake, so
 * DisableMultitouch can be read without an instance.
 */
#include "game/app/AppParameters.h"

#include "engine/core/RunStatic.h"

namespace Tarnwick::AppCore {

namespace {
Engine::RunStatic<bool> disableMultitouch;
}

ENGINE_REGISTER(AppParameters, t) {
    t.Field("_disableMultitouch", &AppParameters::_disableMultitouch);
    t.Field("_loadLevelInMenu", &AppParameters::_loadLevelInMenu);
}

bool AppParameters::DisableMultitouch() {
    return disableMultitouch.Get();
}

void AppParameters::Awake() {
    disableMultitouch.Get() = _disableMultitouch;
}

}  // namespace Tarnwick::AppCore
