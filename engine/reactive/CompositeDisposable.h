#pragma once

#include <cstddef>
#include <vector>

#include "engine/reactive/Disposable.h"

namespace Engine {

// A group of disposables owned together. Clear() disposes every member and the group stays
// usable; Dispose() does the same and ends the group: whatever is added later is disposed at
// once. Both are safe from inside a notification of one of the members' subscriptions (the
// members are taken out first, then disposed in the order they were added). Clear keeps the
// group's storage for the next members. Destroying the group disposes it.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Disposable d);
    void Clear() {
        if (!_items.empty()) DisposeMembers();
    }
    void Dispose();
    bool IsDisposed() const { return _disposed; }
    size_t Count() const { return _items.size(); }

private:
    void DisposeMembers();
    std::vector<Disposable> _items;
    bool _disposed = false;
};

}  // namespace Engine
