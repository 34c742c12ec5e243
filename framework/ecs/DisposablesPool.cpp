#include "framework/ecs/DisposablesPool.h"

namespace Ambrel::Utilities {

DisposablesPool::DisposablesPool(int initCapacity) {
    _capacity = initCapacity > 0 ? initCapacity : 1;
    _usedDisposables.reserve(size_t(_capacity));
    _freeDisposables.reserve(size_t(_capacity));
    AddFreeGroups(_capacity);
}

void DisposablesPool::AddFreeGroups(int count) {
    for (int i = 0; i < count; ++i) {
        _storage.push_back(std::make_unique<PooledGroup>());
        _freeDisposables.push_back(_storage.back().get());
    }
}

void DisposablesPool::IncreaseCapacity() {
    int grown = _capacity;
    _capacity *= 2;
    _usedDisposables.reserve(size_t(_capacity));
    _freeDisposables.reserve(size_t(_capacity));
    AddFreeGroups(grown);
}

Engine::CompositeDisposable* DisposablesPool::GetDisposable() {
    if (_freeDisposables.empty()) IncreaseCapacity();
    PooledGroup* group = _freeDisposables.back();
    _freeDisposables.pop_back();
    group->usedIndex = int(_usedDisposables.size());
    _usedDisposables.push_back(group);
    return group;
}

void DisposablesPool::ReturnDisposable(Engine::CompositeDisposable* group) {
    auto* pooled = static_cast<PooledGroup*>(group);
    int at = pooled->usedIndex;
    if (at < 0 || at >= int(_usedDisposables.size()) || _usedDisposables[size_t(at)] != pooled) return;
    // Out of the used list first: disposing members may take or return other groups.
    PooledGroup* last = _usedDisposables.back();
    _usedDisposables[size_t(at)] = last;
    last->usedIndex = at;
    _usedDisposables.pop_back();
    pooled->usedIndex = -1;
    pooled->Clear();
    _freeDisposables.push_back(pooled);
}

}  // namespace Ambrel::Utilities
