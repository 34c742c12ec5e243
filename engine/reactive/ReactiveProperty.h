#pragma once

#include <cmath>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/reactive/Observable.h"
#include "engine/reactive/SubscriberList.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {

namespace Detail {
// "Changed" for a reactive value: by ==, except that NaN equals NaN (otherwise a NaN value would
// notify on every assignment). Types without == always count as changed.
template <class T>
bool ReactiveEquals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else if constexpr (std::equality_comparable<T>)
        return bool(a == b);
    else
        return false;
}

template <class T>
struct ReactiveState {
    T value{};
    std::shared_ptr<SubscriberList<T>> list = std::make_shared<SubscriberList<T>>();

    Observable<T> MakeObservable(std::weak_ptr<ReactiveState> weak) const {
        return Observable<T>([weak](Observer<T> observer) -> Disposable {
            auto s = weak.lock();
            if (!s) return Disposable();
            uint64_t id = 0;
            auto list = s->list;
            Disposable d = list->Add(std::move(observer), &id);
            // The current value first, to this subscriber only; copied, as it may reassign the value.
            T current = s->value;
            list->NextTo(id, current);
            return d;
        });
    }
};
}  // namespace Detail

template <class T>
class ReadOnlyReactiveProperty;

// A reactive value: holds a current value and notifies its subscribers when it changes.
// - SetValue notifies only when the new value differs (ReactiveEquals: ==, NaN equal to NaN);
//   SetValueAndForceNotify always notifies.
// - A new subscriber first receives the current value, inside Subscribe.
// - Delivery follows SubscriberList. A subscriber that assigns the value during a notification
//   starts a nested notification that completes first; the outer one then goes on with the value
//   it started with, so a later subscriber sees the new value and then the older one. Value()
//   reads the newest value throughout.
// - Destroying the property drops its subscribers without a completion.
// Move-only; AsReadOnly() gives a view that reads and subscribes but cannot assign.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : _state(std::make_shared<Detail::ReactiveState<T>>()) {}
    explicit ReactiveProperty(T initial) : ReactiveProperty() { _state->value = std::move(initial); }
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&& other) noexcept {
        if (this != &other) {
            Close();
            _state = std::move(other._state);
        }
        return *this;
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    ~ReactiveProperty() { Close(); }

    const T& Value() const { return _state->value; }
    void SetValue(const T& value) {
        if (Detail::ReactiveEquals(_state->value, value)) return;
        SetValueAndForceNotify(value);
    }
    void SetValueAndForceNotify(const T& value) {
        _state->value = value;
        if (_state->list->Count() == 0) return;
        auto keep = _state;  // a subscriber may destroy this property
        T firing = keep->value;
        keep->list->Next(firing);
    }
    // Sets the value without notifying (authored data being loaded, resets before anyone listens).
    void SetValueSilently(const T& value) { _state->value = value; }
    // For authored-field loading and in-place edits: the value itself; no notification.
    T& MutableValue() { return _state->value; }

    bool HasObservers() const { return _state->list->Count() > 0; }

    Disposable Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(std::move(observer)); }
    Disposable Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = nullptr) const {
        return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
    }
    Disposable Subscribe(std::function<void()> onNext) const {
        return AsObservable().Subscribe(std::move(onNext));
    }

    Observable<T> AsObservable() const { return _state->MakeObservable(_state); }
    ReadOnlyReactiveProperty<T> AsReadOnly() const;

private:
    void Close() {
        if (_state) _state->list->Close();
    }
    std::shared_ptr<Detail::ReactiveState<T>> _state;
};

// A read-only view of a ReactiveProperty: reads its current value and subscribes to it. Copies
// are cheap; the view keeps the value readable after the property is gone (it then no longer
// changes and subscribing receives only that last value).
template <class T>
class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty() = default;
    bool IsValid() const { return _state != nullptr; }
    const T& Value() const { return _state->value; }

    Disposable Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(std::move(observer)); }
    Disposable Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = nullptr) const {
        return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
    }
    Disposable Subscribe(std::function<void()> onNext) const {
        return AsObservable().Subscribe(std::move(onNext));
    }
    Observable<T> AsObservable() const { return _state ? _state->MakeObservable(_state) : Observable<T>(); }

private:
    friend class ReactiveProperty<T>;
    explicit ReadOnlyReactiveProperty(std::shared_ptr<Detail::ReactiveState<T>> state)
        : _state(std::move(state)) {}
    std::shared_ptr<Detail::ReactiveState<T>> _state;
};

template <class T>
ReadOnlyReactiveProperty<T> ReactiveProperty<T>::AsReadOnly() const {
    return ReadOnlyReactiveProperty<T>(_state);
}

// A reactive value as an authored field: read and written as its value. Loading assigns with
// SetValue (subscribers, if any, see the change); cloning copies the value.
template <class T>
struct FieldTraits<ReactiveProperty<T>> {
    static bool Read(ReactiveProperty<T>& v, JsonView j, LoadContext& c) {
        T value = v.Value();
        if (!FieldTraits<T>::Read(value, j, c)) return false;
        v.SetValue(value);
        return true;
    }
    static void Write(const ReactiveProperty<T>& v, JsonWriter out) { FieldTraits<T>::Write(v.Value(), out); }
    static void Remap(ReactiveProperty<T>& v, const ObjectRemap& remap) requires requires(T& m) {
        FieldTraits<T>::Remap(m, remap);
    }
    {
        T value = v.Value();
        FieldTraits<T>::Remap(value, remap);
        v.SetValue(value);
    }
};

template <class T>
void FieldCopy(ReactiveProperty<T>& to, const ReactiveProperty<T>& from) {
    to.SetValue(from.Value());
}

}  // namespace Engine
