/*
 * Drives Routine coroutines step by step on top of FrameNode. Start wraps a routine in a
 * RoutineEntry and runs its first step at once; Step resumes the innermost routine, whose awaiter
 * records what it waits for, and Settle then schedules the next tick, waits for a signal or ends
 * the entry. Each entry holds itself alive through _self until End, while handles hold only weak
 * references. Parallel runs its children as separate entries and wakes the waiting one when the
 * last has ended; RunAsync turns an entry's end into a Task.
 */
#include "engine/async/RoutineRunner.h"

#include <string>

#include "engine/async/FrameNode.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

namespace {
size_t& RunningRoutines() {
    static size_t count = 0;
    return count;
}
}  // namespace

class RoutineEntry final : public FrameNode {
public:
    enum class Wait { None, NextStep, PhysicsStep, Realtime, Signal };

    RoutineEntry(Routine routine, RoutineTime time, Ref<Object> owner, bool owned,
                 RoutineRunner::EndCallback onEnd)
        : _root(std::move(routine)), _time(time), _owner(owner), _owned(owned), _onEnd(std::move(onEnd)) {}

    // _self is set before the first step, since nothing else is sure to keep the entry alive. That
    // step runs here, so a routine that never waits has already ended on return.
    static std::shared_ptr<RoutineEntry> Begin(std::shared_ptr<RoutineEntry> entry) {
        entry->_self = entry;
        ++RunningRoutines();
        entry->_leaf = entry->_root._handle;
        entry->_leaf.promise()._entry = entry.get();
        entry->Step();
        return entry;
    }

    RoutineTime TimeKind() const { return _time; }
    bool IsRunning() const { return !_ended; }

    void Stop() {
        if (_ended) return;
        // A coroutine frame must not be destroyed while it runs, so a stop from inside a step is
        // only noted; Settle carries it out.
        if (_stepping) {
            _stopRequested = true;
            return;
        }
        End(nullptr, true);
    }

    // Called by the awaiters inside a step: what the current leaf routine waits for.
    void SetWait(Routine::Handle leaf, Wait wait, double seconds) {
        _leaf = leaf;
        _wait = wait;
        _seconds = seconds;
    }
    void SetLeaf(Routine::Handle leaf) {
        _leaf = leaf;
        _leaf.promise()._entry = this;
    }
    // Resumes a routine waiting for a signal, at once.
    void Wake() {
        if (_ended || _wait != Wait::Signal) return;
        if (_stepping) {
            _wakePending = true;
            return;
        }
        Step();
    }

protected:
    void Tick() override {
        // For this kind a time scale of 0 holds back real-time waits too: one that falls due
        // meanwhile continues at the first tick after time runs again.
        if (_time == RoutineTime::Frame && Time::TimeScale() <= 0.0f) return;  // frozen
        if (_wait == Wait::Realtime && Time::RealtimeSinceStartup() + 1e-6 < _until) return;
        Step();
    }
    void OnAbort() override { End(nullptr, true); }

private:
    void Step() {
        // An owner that has died ends the routine before more of its code runs. This is noticed at
        // the next step, not at the moment of death.
        if (_owned && !_owner) {
            End(nullptr, true);
            return;
        }
        auto keep = _self;
        // Cleared before the resume, so a wait left from the previous step can't be taken for a
        // new one.
        _wait = Wait::None;
        _stepping = true;
        _leaf.resume();
        _stepping = false;
        Settle();
    }

    void Settle() {
        Routine::Handle root = _root._handle;
        // Tested before _stopRequested: a routine that asks for its own stop but finishes in the
        // same step counts as completed, not stopped.
        if (root.done()) {
            End(root.promise()._exception, false);
            return;
        }
        if (_stopRequested) {
            End(nullptr, true);
            return;
        }
        bool physics = _time == RoutineTime::PhysicsStep || _time == RoutineTime::UnscaledPhysicsStep;
        bool ok = true;
        switch (_wait) {
            case Wait::None:
            case Wait::NextStep:
                ok = Schedule(physics ? FrameList::PhysicsStep : FrameList::Resume);
                break;
            case Wait::PhysicsStep:
                ok = Schedule(FrameList::PhysicsStep);
                break;
            case Wait::Realtime:
                // The wait counts from the end of this step. Even 0 seconds takes one more tick,
                // because the node is scheduled regardless.
                _until = Time::RealtimeSinceStartup() + _seconds;
                ok = Schedule(physics ? FrameList::PhysicsStep : FrameList::Resume);
                break;
            case Wait::Signal:
                // The node may still be on the list whose tick began this step; left there, it
                // would be resumed without the signal.
                Unschedule();
                if (_wakePending) {
                    _wakePending = false;
                    Step();
                }
                return;
        }
        // No scheduler could be had, so no tick would ever come; the routine ends as stopped.
        if (!ok) End(nullptr, true);
    }

    void End(std::exception_ptr failure, bool stopped) {
        if (_ended) return;
        // Set first, because destroying the frames below runs destructors that may call Stop on
        // this entry again.
        _ended = true;
        --RunningRoutines();
        Unschedule();
        // Holds the entry until this method returns; _self may be the last strong reference.
        auto keep = std::move(_self);
        {
            Routine dying = std::move(_root);  // destroys the frames of this routine and its children
        }
        auto onEnd = std::move(_onEnd);
        // A callback takes over the failure, so it is logged only when there is none. The frames
        // are gone by then, and with them the routine's locals.
        if (onEnd) {
            try {
                onEnd(failure, stopped);
            } catch (const std::exception& e) {
                Log::Error(std::string("Unhandled error in a routine's end callback: ") + e.what());
            }
        } else if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                Log::Error(std::string("Unhandled error in a routine: ") + e.what());
            } catch (...) {
                Log::Error("Unhandled error in a routine: unknown exception");
            }
        }
    }

    std::shared_ptr<RoutineEntry> _self;
    Routine _root;
    Routine::Handle _leaf;
    RoutineTime _time;
    Ref<Object> _owner;
    bool _owned;
    RoutineRunner::EndCallback _onEnd;
    Wait _wait = Wait::None;
    double _seconds = 0.0;
    double _until = 0.0;
    bool _stepping = false;
    bool _stopRequested = false;
    bool _wakePending = false;
    bool _ended = false;
};

struct ParallelState {
    std::vector<RoutineHandle> handles;
    std::vector<std::exception_ptr> failures;
    size_t remaining = 0;
    RoutineEntry* waiter = nullptr;
    bool suspended = false;
    std::vector<Routine> pending;
};

}  // namespace Detail

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    Detail::RoutineEntry* entry = parent.promise()._entry;
    child.promise()._parent = parent;
    // The entry now resumes the child on later steps; the parent continues only once the child has
    // finished.
    entry->SetLeaf(child);
    return child;  // the child's first step runs now
}

void Routine::NestedAwaiter::await_resume() {
    if (!child) return;
    Handle parent = child.promise()._parent;
    // Makes the parent the leaf again before its code goes on, so the next step won't resume the
    // finished child. The child's failure is then rethrown in the parent, which may catch it.
    if (parent && parent.promise()._entry) parent.promise()._entry->SetLeaf(parent);
    if (auto e = child.promise()._exception) std::rethrow_exception(e);
}

void Routine::StepAwaiter::await_suspend(Handle h) noexcept {
    using W = Detail::RoutineEntry::Wait;
    // The kinds 0, 1 and 2 are those set by the await_transform overloads.
    W wait = kind == 0 ? W::NextStep : kind == 1 ? W::PhysicsStep : W::Realtime;
    h.promise()._entry->SetWait(h, wait, seconds);
}

Routine::ParallelAwaiter Routine::promise_type::await_transform(Detail::ParallelStart& p) {
    auto state = std::make_shared<Detail::ParallelState>();
    state->pending = std::move(p.routines);
    state->failures.resize(state->pending.size());
    return ParallelAwaiter{state};
}

bool Routine::ParallelAwaiter::await_suspend(Handle h) {
    Detail::RoutineEntry* entry = h.promise()._entry;
    auto pending = std::move(state->pending);
    // Set to the full count before any child starts, as children may end inside Start. With three
    // children of which one ends in its first step, 2 remain and the caller suspends; the last to
    // end brings it to 0 and wakes the caller.
    state->remaining = pending.size();
    // Weak, so a child that ends after the awaiter is gone finds no state and does nothing.
    std::weak_ptr<Detail::ParallelState> weak = state;
    for (size_t i = 0; i < pending.size(); ++i) {
        state->handles.push_back(RoutineRunner::Start(
            std::move(pending[i]), entry->TimeKind(), nullptr, [weak, i](std::exception_ptr failure, bool) {
                auto s = weak.lock();
                if (!s) return;
                s->failures[i] = failure;
                if (--s->remaining == 0 && s->suspended && s->waiter) s->waiter->Wake();
            }));
    }
    // All children ended in their first step, or there were none: the caller goes on without
    // suspending.
    if (state->remaining == 0) return false;
    state->suspended = true;
    state->waiter = entry;
    entry->SetWait(h, Detail::RoutineEntry::Wait::Signal, 0.0);
    return true;
}

void Routine::ParallelAwaiter::await_resume() {
    state->suspended = false;
    // Reached when all children have ended; the first failure in list order wins, not the earliest
    // in time.
    for (auto& f : state->failures)
        if (f) std::rethrow_exception(f);
}

Routine::ParallelAwaiter::~ParallelAwaiter() {
    if (!state) return;
    // Cleared before the stops, whose end callbacks could otherwise wake an entry whose frame is
    // being destroyed.
    state->waiter = nullptr;
    auto handles = std::move(state->handles);
    for (auto& h : handles)
        h.Stop();
}

void RoutineHandle::Stop() const {
    if (auto e = _entry.lock()) e->Stop();
}

bool RoutineHandle::IsRunning() const {
    auto e = _entry.lock();
    return e && e->IsRunning();
}

RoutineHandle RoutineRunner::Start(Routine routine, RoutineTime time) {
    return Start(std::move(routine), time, nullptr, nullptr);
}

RoutineHandle RoutineRunner::Start(Routine routine, const Object& owner, RoutineTime time) {
    return Start(std::move(routine), time, Ref<Object>(const_cast<Object*>(&owner)), nullptr);
}

RoutineHandle RoutineRunner::Start(Routine routine, RoutineTime time, Ref<Object> owner, EndCallback onEnd) {
    // Nothing to run counts as completed at once, so a Parallel with an empty Routine still counts
    // down.
    if (!routine.IsValid() || routine.IsDone()) {
        if (onEnd) onEnd(nullptr, false);
        return {};
    }
    // Remembered now, since a dead reference alone couldn't later tell a lost owner from none
    // given.
    bool owned = owner.IsAlive();
    auto entry =
        std::make_shared<Detail::RoutineEntry>(std::move(routine), time, owner, owned, std::move(onEnd));
    std::weak_ptr<Detail::RoutineEntry> weak = entry;
    Detail::RoutineEntry::Begin(std::move(entry));
    return RoutineHandle(weak);
}

Task<void> RoutineRunner::RunAsync(Routine routine, CancellationToken token, RoutineTime time) {
    if (token.IsCancellationRequested())
        return Task<void>::FromException(std::make_exception_ptr(OperationCanceledException()));
    TaskCompletionSource<void> tcs;
    // Shared, because the end callback needs it before the token registration below exists.
    auto registration = std::make_shared<CancellationRegistration>();
    RoutineHandle handle = Start(std::move(routine), time, nullptr,
                                 [tcs, registration](std::exception_ptr failure, bool stopped) mutable {
                                     registration->Dispose();
                                     if (failure)
                                         tcs.TrySetException(failure);
                                     else if (stopped)
                                         tcs.TrySetCanceled();
                                     else
                                         tcs.TrySetResult();
                                 });
    Task<void> task = tcs.GetTask();
    // Skipped when the first step already ended the routine: its end callback has run, so nobody
    // would dispose the registration.
    if (handle.IsRunning())
        *registration = token.Register([handle, tcs]() mutable {
            handle.Stop();
            // Stop may only be noted if the routine is inside a step; this cancels the task
            // without waiting for the step to finish.
            tcs.TrySetCanceled();
        });
    return task;
}

// Parallel children count separately; a routine awaited directly shares its caller's entry and
// adds nothing.
size_t RoutineRunner::RunningCount() {
    return Detail::RunningRoutines();
}

namespace Routines {

Routine Parallel(std::vector<Routine> routines) {
    // A named local: temporaries inside co_await expressions are fragile on some compilers.
    Detail::ParallelStart start{std::move(routines)};
    co_await start;
}

// Each step's routine is created only after the one before has finished. A failure leaves the
// loop, so later steps aren't created.
Routine Sequence(std::vector<std::function<Routine()>> steps) {
    for (auto& step : steps)
        co_await step();
}

Routine Repeat(std::function<Routine()> body) {
    for (;;) {
        int frame = Time::FrameCount();
        co_await body();
        // A body that ends in the frame it began would otherwise loop forever inside one step. One
        // running from frame 10 to 12 is restarted without an extra wait.
        if (Time::FrameCount() == frame) co_await WaitNextStep{};
    }
}

}  // namespace Routines

}  // namespace Engine
