#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/TaskState.h"

namespace Engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace Detail {

template <class T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : state(std::make_shared<TaskState<T>>()) {}
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            // The frame goes first, then the awaiters resume: their code may run for long.
            auto s = std::move(h.promise().state);
            h.destroy();
            s->Complete();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetException(std::current_exception()); }

    std::shared_ptr<TaskState<T>> state;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        this->state->value.emplace(std::forward<U>(v));
    }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace Detail

// An awaitable asynchronous operation with a result of type T (or none). A coroutine returning
// Task starts at once and runs until its first suspension; it resumes only on the main thread at
// frame points (waits, timers) or synchronously when something it awaits completes.
//
// - Awaiting a completed task continues at once, in the same step; otherwise the awaiter resumes
//   inside the call that completes the task. Several awaiters may await one task.
// - A failure propagates to the awaiter as the exception that was thrown.
// - Forget() (or dropping every copy) leaves the task running; if it then fails, the failure is
//   logged once as an unhandled error and only that task ends. Cancellation is not logged.
// Copies share one task.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;
    // A completed task that failed with `e` (or succeeded, for Task<void> and a null `e`).
    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<Detail::TaskState<T>>();
        s->SetException(std::move(e));
        s->Complete();
        return Task(std::move(s));
    }
    template <class U = T>
    requires(!std::is_void_v<U>) static Task FromResult(U value) {
        auto s = std::make_shared<Detail::TaskState<T>>();
        s->value.emplace(std::move(value));
        s->Complete();
        return Task(std::move(s));
    }

    bool IsValid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    bool IsCanceled() const { return _state && _state->IsCanceled(); }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }

    // The outcome of a completed task: rethrows its failure, else its value.
    decltype(auto) Result() const {
        _state->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
    }

    // Lets the task run on unobserved; see above.
    void Forget() { _state.reset(); }

    // Runs `callback` once the task has completed (at once if it has); it does not observe a failure.
    void ContinueWith(std::function<void()> callback) const { _state->AddCallback(std::move(callback)); }

    template <bool Move>
    struct Awaiter {
        std::shared_ptr<Detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> h) { state->AddContinuation(h); }
        decltype(auto) await_resume() {
            state->RethrowIfFailed();
            if constexpr (std::is_void_v<T>)
                return;
            else if constexpr (Move)
                return T(std::move(*state->value));
            else
                return T(*state->value);
        }
    };
    Awaiter<false> operator co_await() const& { return Awaiter<false>{Checked()}; }
    Awaiter<true> operator co_await() && { return Awaiter<true>{Checked()}; }

private:
    friend class Detail::TaskPromise<T>;
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::TaskState<T>> Checked() const;

    std::shared_ptr<Detail::TaskState<T>> _state;
};

namespace Detail {
// A default-constructed Task awaited: fails like a broken promise, not with a crash.
std::exception_ptr InvalidTaskError();

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(this->state);
}
}  // namespace Detail

template <class T>
std::shared_ptr<Detail::TaskState<T>> Task<T>::Checked() const {
    if (_state) return _state;
    return Task<T>::FromException(Detail::InvalidTaskError())._state;
}

// A task that has already completed successfully.
inline Task<void> CompletedTask() {
    return Task<void>::FromException(nullptr);
}

}  // namespace Engine
