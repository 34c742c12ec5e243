/*
 * Holds callbacks until the first Complete call, then runs them in order from a moved-out list, so
 * a callback can add another, which runs at once.
 */
#include "engine/core/AsyncOperation.h"

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void(const AsyncOperation&)> callback) {
    if (_done)
        callback(*this);
    else
        _callbacks.push_back(std::move(callback));
}

void AsyncOperation::Complete(std::string error) {
    if (_done) return;
    _done = true;
    _error = std::move(error);
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& cb : callbacks)
        cb(*this);
}

}  // namespace Engine
