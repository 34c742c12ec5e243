#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/ObjectHandles.h"

namespace Engine {

// A checked handle to an Object (a GameObject, component or asset). It reads as none once the
// object is destroyed, through every copy; keep a Ref, never a raw pointer, across frames.
// Trivially copyable; lookups are one table read.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Set(object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(ObjectHandles::Lookup(_index, _generation)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { _index = _generation = 0; }

    // True when both name the same object incarnation (both none compares equal).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Key() == other.Key();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Both are the same handle, compared without a look-up: for a handle made from a live object
    // this is "names that object" (a dead handle never equals a live one).
    template <class U>
    bool SameHandle(const Ref<U>& other) const {
        return _index == other._index && _generation == other._generation;
    }
    uint64_t Key() const { return Get() ? (uint64_t(_index) << 32) | _generation : 0; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    template <class U>
    friend class Ref;
    void Set(T* object);

    uint32_t _index = 0;
    uint32_t _generation = 0;
};

template <class T>
void Ref<T>::Set(T* object) {
    if (!object) return;
    _index = object->HandleIndex();
    _generation = _index ? ObjectHandles::Generation(_index) : 0;
}

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.Key()); }
};
