/*
 * Turns engine timing, routines, object destruction and tasks into Observable streams. Creating a
 * stream only stores its arguments; the lambda inside runs on Subscribe and sets up state for that
 * one subscription. Timers and frame ticks share FrameStream, a scheduler node whose Tick calls
 * Step, which decides whether to deliver, while the returned Disposable stops it. Routine and task
 * streams keep the observer in shared state owned by the callback, and their Disposable holds only
 * a weak reference. They mark that state as finished before delivering, so a dispose from inside
 * the observer finds nothing left to do.
 */
#include "engine/reactive/Streams.h"

#include <memory>
#include <optional>

#include "engine/async/DestroyNotifier.h"
#include "engine/async/FrameNode.h"
#include "engine/async/FrameScheduler.h"
#include "engine/async/FrameTimer.h"
#include "engine/async/RoutineRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {

// Counts FrameStream objects from constructor to destructor, so a stopped stream still counts
// until its last reference goes.
size_t& ActiveStreams() {
    static size_t count = 0;
    return count;
}

// One subscription to a timer or frame stream. The observer stays until the state goes (not when
// disposed), so disposing from inside its own callback never destroys the running function.
class FrameStream final : public FrameNode, public std::enable_shared_from_this<FrameStream> {
public:
    // Timer waits for _due; EveryTick ignores the clock and delivers on each Tick.
    enum class Mode { Timer, EveryTick };

    FrameStream(Observer<int64_t> observer, Mode mode) : _observer(std::move(observer)), _mode(mode) {
        ++ActiveStreams();
    }
    ~FrameStream() override { --ActiveStreams(); }

    void StartTimer(double due, double period, TimeBase base) {
        _base = base;
        _period = period;
        // A zero, negative or NaN delay counts as 0, so the stream is due at its first Tick.
        _due = FrameTimer::Now(base) + (due > 0.0 ? due : 0.0);
        Begin(FrameList::Resume);
    }
    void StartTicks(FrameList list) {
        _list = list;
        Begin(list);
    }
    void Stop() {
        // With _done set, a later OnAbort sends no completion to a disposed subscription.
        _done = true;
        Unschedule();
    }

protected:
    void Tick() override {
        auto keep = shared_from_this();  // the observer may dispose this subscription
        // A subscriber's error is logged and the stream goes on, as for subjects; it must not
        // break the scheduler's walk.
        try {
            Step();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a subscriber: ") + e.what());
        } catch (...) {
            Log::Error("Unhandled error in a subscriber: unknown exception");
        }
    }
    // Delivers at most one value per call. With a delay of 1 and a period of 0.5, subscribed at
    // time 10, value 0 comes at 11 and _due moves to 11.5. If the next frame is at 12.2, it
    // delivers 1 and _due becomes 12.0, so the frame after that delivers 2 at once: late values
    // catch up one per frame.
    void Step() {
        if (_mode == Mode::EveryTick) {
            FrameScheduler* scheduler = FrameScheduler::Current();
            _observer.Next(scheduler ? scheduler->Stamp(_list) : int64_t(Time::FrameCount()));
            return;
        }
        // The small tolerance lets a clock sum that rounds just short of _due fire in this frame
        // instead of the next.
        if (FrameTimer::Now(_base) + 1e-6 < _due) return;
        const int64_t value = _count++;
        // Adding to _due rather than to the current time keeps late frames from shifting the
        // phase. With no period _due stays in the past, so each later Tick delivers.
        if (_period > 0.0) {
            _due += _period;
        } else if (_mode == Mode::Timer && _oneShot) {
            // Stopped before delivery, so the value cannot come twice even if the observer throws,
            // and an abort during the callback adds no second completion.
            Stop();
            _observer.Next(value);
            _observer.Completed();
            return;
        }
        _observer.Next(value);
    }
    void OnAbort() override {
        if (_done) return;
        _done = true;
        // The completion may make the observer drop the last reference to this stream.
        auto keep = shared_from_this();
        _observer.Completed();
    }

public:
    // Tells Timer(seconds) apart from a repeating timer with period 0; both have _period 0, but
    // only the first completes after one value.
    bool _oneShot = false;

private:
    void Begin(FrameList list) {
        // On failure the completion arrives inside Subscribe, before the caller has its
        // Disposable.
        if (!Schedule(list)) {
            Log::Error(
                "A timer or frame stream was subscribed with no running application; it completes at once.");
            _done = true;
            _observer.Completed();
        }
    }
    Observer<int64_t> _observer;
    Mode _mode;
    FrameList _list = FrameList::Resume;
    TimeBase _base = TimeBase::Scaled;
    double _due = 0.0;
    double _period = 0.0;
    int64_t _count = 0;
    bool _done = false;
};

Disposable Hold(const std::shared_ptr<FrameStream>& stream) {
    return Disposable::Create([stream] { stream->Stop(); });
}

Observable<int64_t> Ticks(FrameList list) {
    return Observable<int64_t>([list](Observer<int64_t> observer) {
        auto s = std::make_shared<FrameStream>(std::move(observer), FrameStream::Mode::EveryTick);
        s->StartTicks(list);
        return Hold(s);
    });
}

}  // namespace

Observable<int64_t> Streams::Timer(double seconds, TimeBase base) {
    return Observable<int64_t>([seconds, base](Observer<int64_t> observer) {
        auto s = std::make_shared<FrameStream>(std::move(observer), FrameStream::Mode::Timer);
        s->_oneShot = true;
        s->StartTimer(seconds, 0.0, base);
        return Hold(s);
    });
}

Observable<int64_t> Streams::Timer(double dueSeconds, double period, TimeBase base) {
    return Observable<int64_t>([dueSeconds, period, base](Observer<int64_t> observer) {
        auto s = std::make_shared<FrameStream>(std::move(observer), FrameStream::Mode::Timer);
        s->StartTimer(dueSeconds, period, base);
        return Hold(s);
    });
}

Observable<int64_t> Streams::EveryFrame() {
    return Ticks(FrameList::Update);
}

Observable<int64_t> Streams::EveryLateFrame() {
    return Ticks(FrameList::LateUpdate);
}

Observable<int64_t> Streams::EveryPhysicsStep() {
    return Ticks(FrameList::PhysicsStep);
}

Observable<Unit> Streams::FromRoutine(std::function<Routine()> make, RoutineTime time) {
    return Observable<Unit>([make, time](Observer<Unit> observer) {
        struct State {
            Observer<Unit> observer;
            RoutineHandle handle;
            bool disposed = false;
        };
        // Shared because Start may finish the routine before it returns, when handle is not yet
        // assigned and no Disposable exists.
        auto state = std::make_shared<State>();
        state->observer = std::move(observer);
        // The running routine owns the state; the disposable only stops it.
        state->handle = RoutineRunner::Start(
            make(), time, Ref<Object>(), [state](std::exception_ptr failure, bool stopped) {
                State* s = state.get();
                if (s->disposed) return;
                // Set before delivery, so disposing from inside Next or Completed does not stop a
                // routine that has already ended.
                s->disposed = true;
                // Moved to a local so the observer and its captures are released when this
                // callback ends, even if the state lives on.
                Observer<Unit> d = std::move(s->observer);
                s->observer = {};
                if (failure) {
                    try {
                        std::rethrow_exception(failure);
                    } catch (const std::exception& e) {
                        Log::Error(std::string("Unhandled error in a routine: ") + e.what());
                    } catch (...) {
                        Log::Error("Unhandled error in a routine: unknown exception");
                    }
                } else if (!stopped) {
                    // Unit means the routine ran to its end; one stopped by other means gives the
                    // completion alone.
                    d.Next(Unit{});
                }
                d.Completed();
            });
        std::weak_ptr<State> weak = state;
        return Disposable::Create([weak] {
            auto s = weak.lock();
            if (!s || s->disposed) return;
            // Set before Stop, so the end callback returns early and a disposed subscriber gets no
            // completion.
            s->disposed = true;
            s->handle.Stop();
        });
    });
}

Observable<Unit> Streams::OnDestroy(GameObject& object) {
    // Held as a Ref because the object may be destroyed between making the stream and subscribing;
    // Get then gives null.
    Ref<GameObject> ref(&object);
    return Observable<Unit>([ref](Observer<Unit> observer) {
        auto fire = [observer = std::move(observer)] {
            observer.Next(Unit{});
            observer.Completed();
        };
        GameObject* go = ref.Get();
        if (!go) {
            fire();
            return Disposable();
        }
        auto registration = std::make_shared<CancellationRegistration>(
            GetCancellationTokenOnDestroy(*go).Register(std::move(fire)));
        return Disposable::Create([registration] { registration->Dispose(); });
    });
}

size_t Streams::ActiveCount() {
    return ActiveStreams();
}

Observable<Unit> ToObservable(Task<void> task) {
    return Observable<Unit>([task](Observer<Unit> observer) {
        // An empty slot means disposed or already delivered. The continuation owns the slot.
        auto slot = std::make_shared<std::optional<Observer<Unit>>>(std::move(observer));
        task.ContinueWith([slot, task] {
            if (!*slot) return;
            // Taken out before the reset, so a dispose during delivery cannot destroy the observer
            // while it runs.
            Observer<Unit> d = std::move(**slot);
            slot->reset();
            try {
                // Result rethrows the task's failure. A cancelled task skips Unit without a log,
                // any other error is logged, and both still reach Completed.
                task.Result();
                d.Next(Unit{});
            } catch (const OperationCanceledException&) {
            } catch (...) {
                Detail::LogStreamTaskError(std::current_exception());
            }
            d.Completed();
        });
        std::weak_ptr<std::optional<Observer<Unit>>> weak = slot;
        return Disposable::Create([weak] {
            if (auto s = weak.lock()) s->reset();
        });
    });
}

}  // namespace Engine
