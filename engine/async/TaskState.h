#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace Engine::Detail {

// The shared state of one Task: its outcome and who waits for it. Continuations run in the
// order they were added, synchronously, when the task completes; a continuation added after
// completion runs at once. A failure nobody observed (awaited or read) is logged as an
// unhandled error when the last reference goes; cancellations are not logged.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    bool IsCompleted() const { return _completed; }
    bool IsFaulted() const { return _completed && _exception; }
    bool IsCanceled() const;
    const std::exception_ptr& Exception() const { return _exception; }

    void AddContinuation(std::coroutine_handle<> handle);
    void AddCallback(std::function<void()> callback);
    void SetException(std::exception_ptr e) { _exception = std::move(e); }
    // Marks the task completed and runs the continuations.
    void Complete();
    // Rethrows the failure (and counts it as observed).
    void RethrowIfFailed() {
        _observed = true;
        if (_exception) std::rethrow_exception(_exception);
    }

private:
    struct Continuation {
        std::coroutine_handle<> handle;
        std::function<void()> callback;
    };
    void Run(Continuation& c);
    std::exception_ptr _exception;
    Continuation _first;
    std::vector<Continuation> _more;
    bool _hasFirst = false;
    bool _completed = false;
    bool _observed = false;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace Engine::Detail
