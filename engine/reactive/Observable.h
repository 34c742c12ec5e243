#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/FrameTimer.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/TimeBase.h"
#include "engine/reactive/Disposable.h"
#include "engine/reactive/Observer.h"
#include "engine/reactive/Unit.h"

namespace Engine {

// A stream of values of type T that can be subscribed to; a cheap, copyable description of how
// to subscribe (subjects, reactive values and operators make them). Subscribing returns a
// Disposable that ends the subscription; delivery follows the source's rules (see SubscriberList).
// Operators return new streams; each subscription to them subscribes to the source once.
//
// Ownership: an operator's state belongs to its subscription at the source (the source's entry
// holds it), and the returned Disposable refers to it weakly. So a chain ends with its source: when
// a subject or reactive value is destroyed, everything subscribed through it is released, and a
// FirstValueAsync waiting on it is canceled rather than left waiting for ever.
template <class T>
class Observable {
public:
    using ValueType = T;
    using SubscribeFn = std::function<Disposable(Observer<T>)>;

    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}

    Disposable Subscribe(Observer<T> observer) const {
        return _subscribe ? _subscribe(std::move(observer)) : Disposable();
    }
    Disposable Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = nullptr) const {
        return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
    }
    // For streams whose values do not matter.
    Disposable Subscribe(std::function<void()> onNext) const requires(!std::is_same_v<T, void>) {
        return Subscribe([f = std::move(onNext)](const T&) { f(); });
    }

    Observable AsObservable() const { return *this; }

    // Values that pass `predicate`.
    Observable Where(std::function<bool(const T&)> predicate) const;
    // Each value mapped by `f`.
    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Observable<U> Select(F f) const;
    // The first value (that passes `predicate`), then completion; the source subscription ends then.
    Observable First(std::function<bool(const T&)> predicate = nullptr) const;
    // Leaves out the first `count` values (Skip(1) on a reactive value: changes only).
    Observable Skip(int count) const;
    // Leaves out a value equal (==) to the previous one delivered.
    Observable DistinctUntilChanged() const;
    // Values while `predicate` holds; completes at the first that fails it (which is not delivered).
    Observable TakeWhile(std::function<bool(const T&)> predicate) const;
    // Values until `other` delivers anything (or completes); completes then.
    template <class U>
    Observable TakeUntil(Observable<U> other) const;
    // For each value the stream made by `f` (an Observable<U>), its values forwarded as they come;
    // completes when this stream and every inner one have completed.
    template <class F, class U = typename std::decay_t<std::invoke_result_t<F, const T&>>::ValueType>
    Observable<U> SelectMany(F f) const;
    // Both streams' values as they come; completes when both have.
    Observable Merge(Observable other) const;
    // Every value `seconds` later (in order; at the earliest the next frame); completion too.
    Observable Delay(double seconds, TimeBase base = TimeBase::Scaled) const;
    // The last value after `seconds` without a new one: the timer restarts on every value.
    Observable Throttle(double seconds, TimeBase base = TimeBase::Scaled) const;

    // The first value as a task. The subscription ends with it. Fails with
    // OperationCanceledException when the stream completes first or `token` is canceled.
    Task<T> FirstValueAsync(CancellationToken token = {}) const;

private:
    SubscribeFn _subscribe;
};

namespace Detail {
// The state of one subscription to an operator: the downstream observer, the source
// subscription and a flag that stops delivery once the operator has ended.
template <class T>
struct OperatorState {
    Observer<T> downstream;
    Disposable upstream;
    bool done = false;
    // Ends the operator with a completion. The downstream observer stays in place (it may be the
    // one running now); the completion goes to a copy.
    void Finish() {
        if (done) return;
        done = true;
        upstream.Dispose();
        Observer<T> d = downstream;
        d.Completed();
    }
};

template <class T>
Disposable Connect(const std::shared_ptr<OperatorState<T>>& state, Disposable upstream) {
    // The source may have delivered (and ended the operator) inside Subscribe.
    if (state->done)
        upstream.Dispose();
    else
        state->upstream = std::move(upstream);
    std::weak_ptr<OperatorState<T>> weak = state;
    return Disposable::Create([weak] {
        if (auto s = weak.lock()) {
            s->done = true;
            s->upstream.Dispose();
        }
    });
}
}  // namespace Detail

template <class T>
Observable<T> Observable<T>::Where(std::function<bool(const T&)> predicate) const {
    Observable source = *this;
    return Observable([source, predicate](Observer<T> down) {
        auto d = std::make_shared<Observer<T>>(std::move(down));
        return source.Subscribe(
            [d, predicate](const T& v) {
                if (predicate(v)) d->Next(v);
            },
            [d] { d->Completed(); });
    });
}

template <class T>
template <class F, class U>
Observable<U> Observable<T>::Select(F f) const {
    Observable source = *this;
    return Observable<U>([source, f](Observer<U> down) {
        auto d = std::make_shared<Observer<U>>(std::move(down));
        return source.Subscribe([d, f](const T& v) { d->Next(f(v)); }, [d] { d->Completed(); });
    });
}

template <class T>
Observable<T> Observable<T>::First(std::function<bool(const T&)> predicate) const {
    Observable source = *this;
    return Observable([source, predicate](Observer<T> down) {
        auto state = std::make_shared<Detail::OperatorState<T>>();
        state->downstream = std::move(down);
        Disposable up = source.Subscribe(
            [state, predicate](const T& v) {
                if (state->done || (predicate && !predicate(v))) return;
                // Ends the source subscription before delivering: a nested firing gets no second value.
                state->done = true;
                Observer<T> d = std::move(state->downstream);
                state->downstream = {};
                state->upstream.Dispose();
                d.Next(v);
                d.Completed();
            },
            [state] { state->Finish(); });
        return Detail::Connect(state, std::move(up));
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    Observable source = *this;
    return Observable([source, count](Observer<T> down) {
        auto d = std::make_shared<Observer<T>>(std::move(down));
        auto left = std::make_shared<int>(count);
        return source.Subscribe(
            [d, left](const T& v) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                d->Next(v);
            },
            [d] { d->Completed(); });
    });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    Observable source = *this;
    return Observable([source](Observer<T> down) {
        auto d = std::make_shared<Observer<T>>(std::move(down));
        auto last = std::make_shared<std::optional<T>>();
        return source.Subscribe(
            [d, last](const T& v) {
                if (*last && **last == v) return;
                *last = v;
                d->Next(v);
            },
            [d] { d->Completed(); });
    });
}

template <class T>
Observable<T> Observable<T>::TakeWhile(std::function<bool(const T&)> predicate) const {
    Observable source = *this;
    return Observable([source, predicate](Observer<T> down) {
        auto state = std::make_shared<Detail::OperatorState<T>>();
        state->downstream = std::move(down);
        Disposable up = source.Subscribe(
            [state, predicate](const T& v) {
                if (state->done) return;
                if (!predicate(v)) {
                    state->Finish();
                    return;
                }
                state->downstream.Next(v);
            },
            [state] { state->Finish(); });
        return Detail::Connect(state, std::move(up));
    });
}

template <class T>
template <class U>
Observable<T> Observable<T>::TakeUntil(Observable<U> other) const {
    Observable source = *this;
    return Observable([source, other](Observer<T> down) {
        auto state = std::make_shared<Detail::OperatorState<T>>();
        state->downstream = std::move(down);
        auto stopper = std::make_shared<Disposable>();
        std::weak_ptr<Detail::OperatorState<T>> weak = state;
        auto stop = [weak, stopper] {
            if (auto s = weak.lock()) s->Finish();
            stopper->Dispose();
        };
        *stopper = other.Subscribe([stop](const U&) { stop(); }, stop);
        if (state->done) {
            stopper->Dispose();
            return Disposable();
        }
        Disposable up = source.Subscribe(
            [state](const T& v) {
                if (!state->done) state->downstream.Next(v);
            },
            [state] { state->Finish(); });
        auto result = std::make_shared<Disposable>(Detail::Connect(state, std::move(up)));
        return Disposable::Create([result, stopper] {
            result->Dispose();
            stopper->Dispose();
        });
    });
}

template <class T>
Observable<T> Observable<T>::Merge(Observable other) const {
    Observable a = *this;
    return Observable([a, other](Observer<T> down) {
        auto d = std::make_shared<Observer<T>>(std::move(down));
        auto open = std::make_shared<int>(2);
        auto completed = [d, open] {
            if (--*open == 0) d->Completed();
        };
        auto next = [d](const T& v) { d->Next(v); };
        auto da = std::make_shared<Disposable>(a.Subscribe(next, completed));
        auto db = std::make_shared<Disposable>(other.Subscribe(next, completed));
        return Disposable::Create([da, db] {
            da->Dispose();
            db->Dispose();
        });
    });
}

namespace Detail {
template <class U>
struct SelectManyState {
    struct Inner {
        Disposable subscription;
        bool ended = false;
    };
    Observer<U> downstream;
    Disposable upstream;
    std::vector<std::shared_ptr<Inner>> inners;
    int open = 1;  // the source and every inner stream not yet completed
    bool done = false;
    void EndOne() {
        if (done || --open > 0) return;
        done = true;
        Observer<U> d = downstream;
        d.Completed();
    }
};
}  // namespace Detail

template <class T>
template <class F, class U>
Observable<U> Observable<T>::SelectMany(F f) const {
    Observable source = *this;
    return Observable<U>([source, f](Observer<U> down) {
        using State = Detail::SelectManyState<U>;
        auto state = std::make_shared<State>();
        state->downstream = std::move(down);
        state->upstream = source.Subscribe(
            [state, f](const T& v) {
                State* s = state.get();
                if (s->done) return;
                std::erase_if(s->inners, [](const auto& i) { return i->ended; });
                auto inner = std::make_shared<typename State::Inner>();
                s->inners.push_back(inner);
                ++s->open;
                std::weak_ptr<typename State::Inner> weakInner = inner;
                inner->subscription = f(v).Subscribe(
                    [state](const U& u) {
                        if (!state->done) state->downstream.Next(u);
                    },
                    [state, weakInner] {
                        if (auto i = weakInner.lock()) i->ended = true;
                        state->EndOne();
                    });
            },
            [state] { state->EndOne(); });
        std::weak_ptr<State> weak = state;
        return Disposable::Create([weak] {
            auto s = weak.lock();
            if (!s) return;
            s->done = true;
            s->upstream.Dispose();
            auto inners = std::move(s->inners);
            for (auto& i : inners)
                i->subscription.Dispose();
        });
    });
}

namespace Detail {
// Owned by the source's entry, and by itself while values wait (so they still come after the
// source has completed or gone).
template <class T>
struct DelayState : std::enable_shared_from_this<DelayState<T>> {
    Observer<T> downstream;
    Disposable upstream;
    FrameTimer timer;
    struct Item {
        double due;
        std::optional<T> value;  // none: the completion
    };
    std::deque<Item> queue;
    std::shared_ptr<DelayState> self;
    double seconds = 0.0;
    TimeBase base = TimeBase::Scaled;
    bool done = false;

    void Push(std::optional<T> v) {
        if (done) return;
        queue.push_back({FrameTimer::Now(base) + seconds, std::move(v)});
        self = this->shared_from_this();
        if (!timer.IsRunning()) timer.Start(0.0, base);  // polls every frame until the queue is empty
    }
    void Poll() {
        auto keep = self;
        double now = FrameTimer::Now(base);
        while (!done && !queue.empty() && queue.front().due <= now + 1e-6) {
            Item item = std::move(queue.front());
            queue.pop_front();
            if (item.value) {
                downstream.Next(*item.value);
            } else {
                done = true;
                Observer<T> d = downstream;
                d.Completed();
            }
        }
        if (done || queue.empty()) {
            queue.clear();
            self.reset();
        } else {
            timer.Start(0.0, base);
        }
    }
    void Abort() {
        auto keep = self;
        self.reset();
        if (done) return;
        done = true;
        queue.clear();
        Observer<T> d = downstream;
        d.Completed();
    }
    void Stop() {
        auto keep = self;
        done = true;
        timer.Stop();
        queue.clear();
        self.reset();
        upstream.Dispose();
    }
};

template <class T>
struct ThrottleState {
    Observer<T> downstream;
    Disposable upstream;
    FrameTimer timer;
    std::optional<T> latest;
    bool done = false;
};
}  // namespace Detail

template <class T>
Observable<T> Observable<T>::Delay(double seconds, TimeBase base) const {
    Observable source = *this;
    return Observable([source, seconds, base](Observer<T> down) {
        using State = Detail::DelayState<T>;
        auto state = std::make_shared<State>();
        state->downstream = std::move(down);
        state->seconds = seconds;
        state->base = base;
        std::weak_ptr<State> weak = state;
        state->timer.SetCallback([weak] {
            if (auto s = weak.lock()) s->Poll();
        });
        state->timer.SetAbortCallback([weak] {
            if (auto s = weak.lock()) s->Abort();
        });
        Disposable up =
            source.Subscribe([state](const T& v) { state->Push(v); }, [state] { state->Push(std::nullopt); });
        if (state->done)
            up.Dispose();
        else
            state->upstream = std::move(up);
        return Disposable::Create([weak] {
            if (auto s = weak.lock()) s->Stop();
        });
    });
}

template <class T>
Observable<T> Observable<T>::Throttle(double seconds, TimeBase base) const {
    Observable source = *this;
    return Observable([source, seconds, base](Observer<T> down) {
        using State = Detail::ThrottleState<T>;
        auto state = std::make_shared<State>();
        state->downstream = std::move(down);
        std::weak_ptr<State> weak = state;
        state->timer.SetCallback([weak] {
            auto s = weak.lock();
            if (!s || s->done || !s->latest) return;
            T v = std::move(*s->latest);
            s->latest.reset();
            s->downstream.Next(v);
        });
        Disposable up = source.Subscribe(
            [state, seconds, base](const T& v) {
                if (state->done) return;
                state->latest = v;
                state->timer.Start(seconds, base);
            },
            [state] {
                if (state->done) return;
                // The pending value goes out first.
                state->timer.Stop();
                state->done = true;
                Observer<T> d = state->downstream;
                if (state->latest) d.Next(*state->latest);
                d.Completed();
            });
        if (state->done)
            up.Dispose();
        else
            state->upstream = std::move(up);
        return Disposable::Create([weak] {
            auto s = weak.lock();
            if (!s) return;
            s->done = true;
            s->timer.Stop();
            s->upstream.Dispose();
        });
    });
}

template <class T>
Task<T> Observable<T>::FirstValueAsync(CancellationToken token) const {
    if (token.IsCancellationRequested())
        return Task<T>::FromException(std::make_exception_ptr(OperationCanceledException()));
    TaskCompletionSource<T> tcs;
    Task<T> task = tcs.GetTask();
    struct Hold {
        Disposable subscription;
        CancellationRegistration registration;
    };
    auto hold = std::make_shared<Hold>();
    std::weak_ptr<Hold> weak = hold;
    auto release = [weak] {
        // Keep the state until this call returns; the subscription's own closure may be inside it.
        if (auto h = weak.lock()) {
            h->registration.Dispose();
            h->subscription.Dispose();
        }
    };
    hold->subscription = First().Subscribe(
        [tcs, release, hold](const T& v) mutable {
            auto keep = hold;
            tcs.TrySetResult(v);
            release();
        },
        [tcs, release, hold]() mutable {
            auto keep = hold;
            tcs.TrySetCanceled();
            release();
        });
    if (!tcs.IsCompleted())
        hold->registration = token.Register([tcs, release]() mutable {
            tcs.TrySetCanceled();
            release();
        });
    return task;
}

namespace Detail {
void LogStreamTaskError(std::exception_ptr e);
}

// A task as a stream: its result, then completion, when it completes successfully; only the
// completion when it is canceled; a failure is logged as unhandled and then completes it.
template <class T>
requires(!std::is_void_v<T>) Observable<T> ToObservable(Task<T> task) {
    return Observable<T>([task](Observer<T> observer) {
        // The continuation owns the observer; disposing only switches delivery off.
        auto slot = std::make_shared<std::optional<Observer<T>>>(std::move(observer));
        task.ContinueWith([slot, task] {
            if (!*slot) return;
            Observer<T> d = std::move(**slot);
            slot->reset();
            try {
                d.Next(task.Result());
            } catch (const OperationCanceledException&) {
            } catch (...) {
                Detail::LogStreamTaskError(std::current_exception());
            }
            d.Completed();
        });
        std::weak_ptr<std::optional<Observer<T>>> weak = slot;
        return Disposable::Create([weak] {
            if (auto s = weak.lock()) s->reset();
        });
    });
}
// The same for a task without result: Unit, then completion.
Observable<Unit> ToObservable(Task<void> task);

}  // namespace Engine
