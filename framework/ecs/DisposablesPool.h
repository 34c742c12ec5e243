#pragma once

#include <memory>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"

namespace Ambrel::Utilities {

// Disposable groups handed out and taken back, so per-entity groups cost nothing in steady play.
// The pool owns its groups; a group handed out stays valid until the pool goes. Returning a group
// clears it (disposing its members; the group stays usable). When no free group is left the pool
// doubles. Which free group is handed out is not defined (the most recently returned one).
class DisposablesPool {
public:
    explicit DisposablesPool(int initCapacity);
    DisposablesPool(const DisposablesPool&) = delete;
    DisposablesPool& operator=(const DisposablesPool&) = delete;

    Engine::CompositeDisposable* GetDisposable();
    // `group` must come from this pool's GetDisposable and not be returned yet.
    void ReturnDisposable(Engine::CompositeDisposable* group);
    void IncreaseCapacity();

    int Capacity() const { return _capacity; }
    int UsedCount() const { return _usedCount; }
    int FreeCount() const { return int(_freeDisposables.size()); }

private:
    struct PooledGroup : Engine::CompositeDisposable {
        const DisposablesPool* handedOutBy = nullptr;  // set while handed out
    };
    void AddFreeGroups(int count);

    int _capacity = 0;
    std::vector<std::unique_ptr<PooledGroup>> _storage;
    // The used groups are only counted: returning one then touches no other group.
    int _usedCount = 0;
    std::vector<PooledGroup*> _freeDisposables;
};

}  // namespace Ambrel::Utilities
