/*
 * Suspends a coroutine for a number of frames, for a span of time or until a predicate holds.
 * await_ready settles waits that need no suspension; otherwise await_suspend records the limits
 * and schedules the node, and Tick polls Done until Finish resumes the coroutine. Cancellation and
 * abort resume it too, and await_resume turns the stored outcome into a return or an exception.
 */
#include "engine/async/WaitAwaiter.h"

#include "engine/async/FrameScheduler.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

WaitAwaiter::WaitAwaiter(Kind kind, TimeBase base, double amount, CancellationToken token,
                         std::function<bool()> predicate)
    : _kind(kind), _base(base), _amount(amount), _token(std::move(token)), _predicate(std::move(predicate)) {}

double WaitAwaiter::Now(TimeBase base) {
    switch (base) {
        case TimeBase::Scaled:
            return Time::Mutable().time;  // frame time, also inside a physics step
        case TimeBase::Unscaled:
            return Time::UnscaledTime();
        case TimeBase::Realtime:
            return Time::RealtimeSinceStartup();
    }
    return 0.0;
}

bool WaitAwaiter::await_ready() {
    if (_token.IsCancellationRequested()) {
        _canceled = true;
        return true;
    }
    switch (_kind) {
        case Kind::Frames:
            if (_amount <= 0) return true;
            break;
        case Kind::Time:
            // A realtime wait of zero still suspends, so it lasts until a later frame.
            if (_amount <= 0 && _base != TimeBase::Realtime) return true;
            break;
        case Kind::Until:
            // An empty predicate counts as met, so Done is not reached without one to call.
            if (!_predicate || _predicate()) return true;
            break;
    }
    if (!FrameScheduler::Current()) {
        Log::Error("A task waited with no running application; the wait is canceled.");
        _canceled = true;
        return true;
    }
    return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    // Three frames asked for in frame 10 give 13; time and predicate waits get 11, so polling
    // cannot end those in their starting frame.
    _untilFrame = int64_t(Time::FrameCount()) + (_kind == Kind::Frames ? int64_t(_amount) : 1);
    if (_kind == Kind::Time) _until = Now(_base) + _amount;
    Schedule(FrameList::Resume);
    if (_token.CanBeCanceled()) _registration = _token.Register([this] { Finish(true); });
}

void WaitAwaiter::await_resume() {
    // Dropped first, so that a later cancel cannot call Finish on a wait that is over.
    _registration.Dispose();
    if (_error) std::rethrow_exception(_error);
    if (_canceled) throw OperationCanceledException();
}

bool WaitAwaiter::Done() const {
    if (int64_t(Time::FrameCount()) < _untilFrame) return false;
    switch (_kind) {
        case Kind::Frames:
            return true;
        // A small tolerance so that 60 frames of 1/60 s make one second.
        case Kind::Time:
            return Now(_base) + 1e-6 >= _until;
        case Kind::Until:
            return _predicate();
    }
    return true;
}

void WaitAwaiter::Tick() {
    bool done;
    try {
        done = Done();
    } catch (...) {
        // Kept for await_resume, which throws it inside the awaiting coroutine rather than out of
        // the tick.
        _error = std::current_exception();
        done = true;
    }
    if (done) Finish(false);
}

void WaitAwaiter::OnAbort() {
    _canceled = true;
    _handle.resume();
}

void WaitAwaiter::Finish(bool canceled) {
    Unschedule();
    _canceled = canceled;
    _handle.resume();  // may destroy this awaiter
}

}  // namespace Engine
