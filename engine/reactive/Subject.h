#pragma once

#include <memory>

#include "engine/reactive/Observable.h"
#include "engine/reactive/SubscriberList.h"
#include "engine/reactive/Unit.h"

namespace Engine {

// An event stream: OnNext delivers a value to the current subscribers and stores nothing.
// Delivery follows SubscriberList (synchronous, in subscription order, nested firings complete
// first, a subscriber disposed during a firing gets nothing more, one added during a firing gets
// the next one). OnCompleted ends the stream: subscribers get the completion and are dropped, and
// later subscribers get the completion at once; OnNext after it does nothing.
//
// Destroying the subject drops its subscribers without a completion; disposables and streams
// that outlive it stay safe and do nothing. Move-only; AsObservable() is the copyable read side.
template <class T>
class Subject {
public:
    Subject() : _state(std::make_shared<State>()) {
        _state->list = std::make_shared<Detail::SubscriberList<T>>();
    }
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&& other) noexcept {
        if (this != &other) {
            Close();
            _state = std::move(other._state);
        }
        return *this;
    }
    ~Subject() { Close(); }

    void OnNext(const T& value) {
        if (_state && !_state->completed) _state->list->Next(value);
    }
    void OnNext() requires std::is_same_v<T, Unit> { OnNext(Unit{}); }
    void OnCompleted() {
        if (!_state || _state->completed) return;
        _state->completed = true;
        _state->list->Completed();
    }
    bool IsCompleted() const { return _state && _state->completed; }
    bool HasObservers() const { return _state && _state->list->Count() > 0; }

    Disposable Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(std::move(observer)); }
    Disposable Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = nullptr) const {
        return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
    }
    Disposable Subscribe(std::function<void()> onNext) const {
        return AsObservable().Subscribe(std::move(onNext));
    }

    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = _state;
        return Observable<T>([weak](Observer<T> observer) -> Disposable {
            auto s = weak.lock();
            if (!s) return Disposable();
            if (s->completed) {
                observer.Completed();
                return Disposable();
            }
            return s->list->Add(std::move(observer));
        });
    }

private:
    struct State {
        std::shared_ptr<Detail::SubscriberList<T>> list;
        bool completed = false;
    };
    void Close() {
        if (_state) _state->list->Close();
    }
    std::shared_ptr<State> _state;
};

}  // namespace Engine
