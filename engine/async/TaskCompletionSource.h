#pragma once

#include <memory>

#include "engine/async/OperationCanceledException.h"
#include "engine/async/Task.h"

namespace Engine {

// Completes a Task by hand. Completing resumes the task's awaiters inside the completing call.
// The first completion wins; later ones return false. Copies share one source; when the last
// copy goes while the task is still pending, the task is canceled so no awaiter waits forever.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _source(std::make_shared<Source>()) {}

    Task<T> GetTask() const { return Task<T>(_source->state); }
    bool IsCompleted() const { return _source->state->IsCompleted(); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) {
        if (IsCompleted()) return false;
        _source->state->value.emplace(std::move(value));
        Finish();
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (IsCompleted()) return false;
        Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (IsCompleted() || !e) return false;
        _source->state->SetException(std::move(e));
        Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    struct Source {
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
        ~Source() {
            if (!state->IsCompleted()) {
                state->SetException(std::make_exception_ptr(OperationCanceledException()));
                state->Complete();
            }
        }
    };
    void Finish() {
        auto keep = _source;  // an awaiter may drop the last copy of this source
        keep->state->Complete();
    }
    std::shared_ptr<Source> _source;
};

}  // namespace Engine
