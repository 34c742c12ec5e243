/*
 * Runs the held callback at most once, and hands it over on moves.
 */
#include "engine/reactive/Disposable.h"

#include "engine/reactive/CompositeDisposable.h"

namespace Engine {

Disposable& Disposable::operator=(Disposable&& other) noexcept {
    if (this != &other) {
        Dispose();
        _dispose = std::move(other._dispose);
        other._dispose = nullptr;
    }
    return *this;
}

void Disposable::Dispose() {
    if (!_dispose) return;
    auto dispose = std::move(_dispose);
    // A moved-from std::function is unspecified, so empty it before the call: a nested Dispose
    // then returns at once.
    _dispose = nullptr;
    dispose();
}

void Disposable::AddTo(CompositeDisposable& group) {
    group.Add(std::move(*this));
}

}  // namespace Engine
