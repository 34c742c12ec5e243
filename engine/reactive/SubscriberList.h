#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/reactive/Disposable.h"
#include "engine/reactive/Observer.h"

namespace Engine::Detail {

// The subscribers of a Subject or ReactiveProperty and the rules of delivery:
// - synchronous, in subscription order;
// - a firing reaches the subscribers present when it began: one added meanwhile gets no part of
//   it, one disposed meanwhile gets nothing more;
// - a firing started inside another is delivered completely before the outer one continues;
// - an exception thrown by a subscriber is logged and the others still get the value.
// Steady-state delivery allocates nothing and touches no reference count: an owner that closes
// the list during a firing (a subscriber destroyed it) leaves the list alive until the outermost
// firing ends. Entries disposed during a firing are removed after the outermost firing ends;
// entries disposed otherwise at once (releasing what they captured).
// The machinery is untyped (SubscriberListBase); SubscriberList<T> only types the values.
class SubscriberListBase : public std::enable_shared_from_this<SubscriberListBase> {
public:
    virtual ~SubscriberListBase();
    void Remove(uint64_t id);
    // Drops every subscriber without a completion (the owner is going away). Owners call it
    // before they let go of the list.
    void Close();
    void Completed();
    size_t Count() const;

protected:
    struct Entry {
        virtual ~Entry() = default;
        virtual void Next(const void* value) = 0;
        virtual void Completed() = 0;
        uint64_t id = 0;
        bool alive = true;
    };
    Disposable AddEntry(std::unique_ptr<Entry> entry, uint64_t* idOut);
    void NextUntyped(const void* value);
    void NextToUntyped(uint64_t id, const void* value);

private:
    // Ends one firing; the outermost one may release the list itself (nothing may touch it after).
    void EndFiring();
    void RemoveDead();
    std::vector<std::unique_ptr<Entry>> _entries;
    // Set by Close during a firing: the list outlives its owner until that firing ends.
    std::shared_ptr<SubscriberListBase> _keepUntilFired;
    uint64_t _nextId = 1;
    int _depth = 0;
    bool _dirty = false;
};

template <class T>
class SubscriberList final : public SubscriberListBase {
public:
    Disposable Add(Observer<T> observer, uint64_t* idOut = nullptr) {
        return AddEntry(std::make_unique<TypedEntry>(std::move(observer)), idOut);
    }
    void Next(const T& value) { NextUntyped(&value); }
    // Delivers to one entry only (a reactive value's current value to a new subscriber).
    void NextTo(uint64_t id, const T& value) { NextToUntyped(id, &value); }

private:
    struct TypedEntry final : Entry {
        explicit TypedEntry(Observer<T> o) : observer(std::move(o)) {}
        void Next(const void* value) override { observer.Next(*static_cast<const T*>(value)); }
        void Completed() override { observer.Completed(); }
        Observer<T> observer;
    };
};

}  // namespace Engine::Detail
