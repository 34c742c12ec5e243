#include "engine/core/Behaviour.h"

#include "engine/core/Application.h"

namespace Engine {

ENGINE_REGISTER(Behaviour, t) {
    t.Abstract();
}

namespace {
enum Hint : unsigned { NoUpdate = 1u << 0, NoFixed = 1u << 1, NoLate = 1u << 2 };
}

// The base handlers are reached only by classes that do not override them: take the class off
// that dispatch list for good (registration reads the hints).
void Behaviour::Update() {
    GetType().hints |= NoUpdate;
    if (auto* app = Application::Current()) app->RegisterBehaviour(*this);
}
void Behaviour::FixedUpdate() {
    GetType().hints |= NoFixed;
    if (auto* app = Application::Current()) app->RegisterBehaviour(*this);
}
void Behaviour::LateUpdate() {
    GetType().hints |= NoLate;
    if (auto* app = Application::Current()) app->RegisterBehaviour(*this);
}

void Behaviour::EnterActive() {
    Application* app = Application::Current();
    if (!app) return;
    // A class that has shown it overrides no per-frame handler has nothing to register (the
    // hints only ever grow, so once seen the answer is kept here).
    if (!_frameless)
        _frameless = (GetType().hints & (NoUpdate | NoFixed | NoLate)) == (NoUpdate | NoFixed | NoLate);
    if (!_frameless || IsListed()) app->RegisterBehaviour(*this);
    if (!_started && !_startQueued) {
        _startQueued = true;
        app->QueueStart(*this);
    }
}

void Behaviour::LeaveActive() {
    if (!IsListed()) return;
    if (Application* app = Application::Current()) app->UnregisterBehaviour(*this);
}

}  // namespace Engine
