/*
 * Keeps a task's outcome and wakes whoever waits for it. Waiters queue through AddContinuation or
 * AddCallback until Complete sets the completed flag and runs them synchronously; later ones run
 * on the spot. A failure has to be stored before Complete, since waiters read it as they resume.
 * The destructor is the last place where an unobserved failure can be reported.
 */
#include "engine/async/Task.h"

#include <stdexcept>
#include <string>

#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"

namespace Engine::Detail {

std::exception_ptr InvalidTaskError() {
    return std::make_exception_ptr(
        std::logic_error("awaited an empty Task (default-constructed or forgotten)"));
}

// Rethrows the stored exception locally to sort it by type; the catch-all keeps it from leaving
// the destructor.
TaskStateBase::~TaskStateBase() {
    if (!_exception || _observed) return;
    try {
        std::rethrow_exception(_exception);
    } catch (const OperationCanceledException&) {
        // Cancellation ends a task quietly.
    } catch (const std::exception& e) {
        Log::Error(std::string("Unhandled error in a task: ") + e.what());
    } catch (...) {
        Log::Error("Unhandled error in a task: unknown exception");
    }
}

// Leaves _observed untouched, so asking does not silence the log of an unobserved failure.
bool TaskStateBase::IsCanceled() const {
    if (!_completed || !_exception) return false;
    try {
        std::rethrow_exception(_exception);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
    }
    return false;
}

void TaskStateBase::AddContinuation(std::coroutine_handle<> handle) {
    if (_completed) {
        handle.resume();
        return;
    }
    if (!_hasFirst) {
        _first = {handle, nullptr};
        _hasFirst = true;
    } else {
        _more.push_back({handle, nullptr});
    }
}

void TaskStateBase::AddCallback(std::function<void()> callback) {
    Continuation c{nullptr, std::move(callback)};
    if (_completed) {
        Run(c);
        return;
    }
    if (!_hasFirst) {
        _first = std::move(c);
        _hasFirst = true;
    } else {
        _more.push_back(std::move(c));
    }
}

void TaskStateBase::Run(Continuation& c) {
    if (c.handle) {
        c.handle.resume();
    } else if (c.callback) {
        try {
            c.callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a task continuation: ") + e.what());
        }
    }
}

void TaskStateBase::Complete() {
    if (_completed) return;
    // Set before anything runs, so a waiter added by a running continuation resumes immediately
    // instead of joining a queue already taken.
    _completed = true;
    if (!_hasFirst) return;
    // A continuation may drop the last reference to this state; keep what is still to run local.
    Continuation first = std::move(_first);
    std::vector<Continuation> more = std::move(_more);
    _hasFirst = false;
    Run(first);
    for (auto& c : more)
        Run(c);
}

}  // namespace Engine::Detail
