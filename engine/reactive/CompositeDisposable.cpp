#include "engine/reactive/CompositeDisposable.h"

namespace Engine {

void CompositeDisposable::Add(Disposable d) {
    if (_disposed) {
        d.Dispose();
        return;
    }
    if (!d.IsDisposed()) _items.push_back(std::move(d));
}

void CompositeDisposable::Clear() {
    // Members may add to or clear this group while being disposed.
    std::vector<Disposable> items = std::move(_items);
    _items.clear();
    for (auto& d : items)
        d.Dispose();
}

void CompositeDisposable::Dispose() {
    _disposed = true;
    while (!_items.empty())
        Clear();
}

}  // namespace Engine
