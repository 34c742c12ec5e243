/*
 * Drives a component's awake, enable, disable and destroy handlers. Each Run method sets its state
 * flag before calling out, so a handler that re-enters the same transition finds it already done.
 */
#include "engine/core/Component.h"

#include <cassert>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(Component, t) {
    t.Abstract();
}

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

namespace {
// A handler that throws is reported and the engine carries on, as with any other unhandled error.
template <class F>
void Guarded(const Component& c, const char* handler, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(
            std::string("Unhandled error in ") + c.GetType().FullName() + "." + handler + ": " + e.what(),
            &c);
    }
}
}  // namespace

void Component::SetEnabledFlag(bool enabled) {
    if (_enabled == enabled || !CanBeDisabled()) return;
    _enabled = enabled;
    assert(_ownerActive == (_gameObject && _gameObject->IsActiveInHierarchy()));
    // The new flag is kept even when no handler may run now.
    if (!_ownerActive || IsDestroyed()) return;
    if (enabled) {
        if (!_awoken) RunAwake();
        // Awake may itself have disabled this component or deactivated its owner, so the
        // conditions are read again.
        if (_enabled && !_enableState && _ownerActive) RunEnable();
    } else if (_enableState) {
        RunDisable();
    }
}

void Component::RunAwake() {
    if (_awoken) return;
    _awoken = true;
    Guarded(*this, "Awake", [&] { Awake(); });
}

void Component::RunEnable() {
    if (_enableState) return;
    _enableState = true;
    // Registration precedes OnEnable: if that handler disables the component, LeaveActive can undo
    // it. In the reverse order a disabled component would end up registered.
    EnterActive();
    Guarded(*this, "OnEnable", [&] { OnEnable(); });
}

void Component::RunDisable() {
    if (!_enableState) return;
    _enableState = false;
    LeaveActive();
    Guarded(*this, "OnDisable", [&] { OnDisable(); });
}

void Component::RunDestroy() {
    if (_destroyHandled || !_awoken) return;
    _destroyHandled = true;
    Guarded(*this, "OnDestroy", [&] { OnDestroy(); });
}

void Component::EnterActive() {}
void Component::LeaveActive() {}

}  // namespace Engine
