/*
 * Owns every group in one list and keeps the idle ones in a stack of raw pointers as well: taking
 * pops the stack, returning clears the group and pushes it back.
 */
#include "framework/ecs/DisposablesPool.h"

namespace Ambrel::Utilities {

DisposablesPool::DisposablesPool(int initCapacity) {
    // At least 1, because doubling 0 would never add a group.
    _capacity = initCapacity > 0 ? initCapacity : 1;
    _storage.reserve(size_t(_capacity));
    _freeDisposables.reserve(size_t(_capacity));
    AddFreeGroups(_capacity);
}

void DisposablesPool::AddFreeGroups(int count) {
    for (int i = 0; i < count; ++i) {
        // Each group is its own heap object, so pointers handed out survive the growth of
        // `_storage`.
        _storage.push_back(std::make_unique<PooledGroup>());
        _freeDisposables.push_back(_storage.back().get());
    }
}

void DisposablesPool::IncreaseCapacity() {
    int grown = _capacity;
    _capacity *= 2;
    _storage.reserve(size_t(_capacity));
    _freeDisposables.reserve(size_t(_capacity));
    AddFreeGroups(grown);
}

Engine::CompositeDisposable* DisposablesPool::GetDisposable() {
    if (_freeDisposables.empty()) IncreaseCapacity();
    PooledGroup* group = _freeDisposables.back();
    _freeDisposables.pop_back();
    group->handedOutBy = this;
    ++_usedCount;
    return group;
}

void DisposablesPool::ReturnDisposable(Engine::CompositeDisposable* group) {
    auto* pooled = static_cast<PooledGroup*>(group);
    // Makes null, another pool's group and a second return harmless no-ops.
    if (!pooled || pooled->handedOutBy != this) return;
    // Counted back first: disposing members may take or return other groups.
    pooled->handedOutBy = nullptr;
    --_usedCount;
    pooled->Clear();
    // Pushed only after Clear, so a member that takes a group while being disposed cannot receive
    // this one.
    _freeDisposables.push_back(pooled);
}

}  // namespace Ambrel::Utilities
