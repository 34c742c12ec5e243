#include "engine/reactive/CompositeDisposable.h"

namespace Engine {

void CompositeDisposable::Add(Disposable d) {
    if (_disposed) {
        d.Dispose();
        return;
    }
    if (!d.IsDisposed()) _items.push_back(std::move(d));
}

void CompositeDisposable::DisposeMembers() {
    // Members may add to or clear this group while being disposed: they meet an empty group.
    std::vector<Disposable> items;
    items.swap(_items);
    for (auto& d : items)
        d.Dispose();
    items.clear();
    // The storage comes back when nothing was added meanwhile, so a reused group (pooled, or
    // cleared every enabled period) stops allocating once it has grown.
    if (_items.empty()) _items.swap(items);
}

void CompositeDisposable::Dispose() {
    _disposed = true;
    while (!_items.empty())
        Clear();
}

}  // namespace Engine
