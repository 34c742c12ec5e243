/*
 * Turns the end of a GameObject into one signal: a canceled token, then the listener calls.
 * OnDestroy and the destructor both lead to Fire, and _fired lets only the first of them through.
 * The free functions at the end hand out the token and add the component on demand.
 */
#include "engine/async/DestroyNotifier.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

ENGINE_REGISTER(DestroyNotifier, t) {}

DestroyNotifier& DestroyNotifier::Of(GameObject& object) {
    if (auto* n = object.GetComponent<DestroyNotifier>()) return *n;
    return *object.AddComponent<DestroyNotifier>();
}

int DestroyNotifier::AddListener(std::function<void()> listener) {
    if (_fired) {
        listener();
        return 0;
    }
    int id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

// Only empties the slot, so indices hold when a listener removes another during Fire. Ids start at
// 1, so the 0 returned for a listener that ran at once matches nothing.
void DestroyNotifier::RemoveListener(int id) {
    for (auto& [lid, fn] : _listeners)
        if (lid == id) fn = nullptr;
}

void DestroyNotifier::OnDestroy() {
    Fire();
}

// An object that never became active gets no OnDestroy; its memory still goes.
DestroyNotifier::~DestroyNotifier() {
    Fire();
}

void DestroyNotifier::Fire() {
    if (_fired) return;
    // Set before anything runs: a listener added from here on is called at once, so _listeners
    // doesn't grow during the walk.
    _fired = true;
    _source.Cancel();
    // Listeners may add or remove others; walk by index and skip removed ones.
    for (size_t i = 0; i < _listeners.size(); ++i) {
        auto fn = std::move(_listeners[i].second);
        _listeners[i].second = nullptr;
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a destroy listener: ") + e.what(), this);
        }
    }
    _listeners.clear();
}

namespace {
CancellationToken CanceledToken() {
    CancellationTokenSource source;
    source.Cancel();
    return source.Token();
}
}  // namespace

CancellationToken GetCancellationTokenOnDestroy(GameObject& object) {
    // Checked before Of, which could add a component to an object already being destroyed.
    if (object.IsDestroyRequested()) return CanceledToken();
    return DestroyNotifier::Of(object).Token();
}

CancellationToken GetCancellationTokenOnDestroy(const Component& component) {
    if (component.IsDestroyRequested()) return CanceledToken();
    return GetCancellationTokenOnDestroy(component.GetGameObject());
}

}  // namespace Engine
