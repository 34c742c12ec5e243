#include "framework/ecs/EntitiesArchetype.h"

#include <utility>

#include "framework/ecs/Entity.h"

namespace Ambrel::Core::ECS {

EntitiesArchetype::EntitiesArchetype(Utilities::BitSet requiredComponentsMask,
                                     Utilities::BitSet excludedComponentsMask, int cacheSize)
    : _requiredComponentsMask(std::move(requiredComponentsMask)),
      _excludedComponentsMask(std::move(excludedComponentsMask)),
      _suitableEntities(cacheSize),
      _disposablesPool(cacheSize),
      _currentCapacity(cacheSize) {
    _entitiesDisposablesDict.resize(size_t(cacheSize > 0 ? cacheSize : 1));
}

EntitiesArchetype::~EntitiesArchetype() = default;

bool EntitiesArchetype::CheckIfSuitable(const Utilities::BitSet& checkBitSet) const {
    if (_excludedComponentsMask.IsIntersectWith(checkBitSet)) return false;
    return _requiredComponentsMask.IsSubsetOf(checkBitSet);
}

EntitiesArchetype::Member* EntitiesArchetype::Find(const Entity& entity) {
    int i = entity.EcsIndex();
    if (i < 0 || i >= int(_entitiesDisposablesDict.size())) return nullptr;
    Member& m = _entitiesDisposablesDict[size_t(i)];
    return m.group ? &m : nullptr;
}

const EntitiesArchetype::Member* EntitiesArchetype::Find(const Entity& entity) const {
    return const_cast<EntitiesArchetype*>(this)->Find(entity);
}

bool EntitiesArchetype::IsMember(const Entity& entity) const {
    return Find(entity) != nullptr;
}

Engine::CompositeDisposable* EntitiesArchetype::GetEntityDisposable(const Entity& entity) const {
    const Member* m = Find(entity);
    return m ? m->group : nullptr;
}

void EntitiesArchetype::CheckEntityUpdate(Entity& entity, bool forced) {
    bool member = IsMember(entity);
    bool suitable = entity.IsRegistered() && CheckIfSuitable(entity.ComponentsBitSet);
    if (member && !suitable)
        RemoveEntity(entity, forced);
    else if (suitable && !member)
        AddEntity(entity);
}

void EntitiesArchetype::AddEntity(Entity& entity) {
    if (IsMember(entity) || entity.EcsIndex() < 0) return;
    if (_suitableEntities.Count() >= _suitableEntities.Capacity()) ExpandContainers();
    size_t slot = size_t(entity.EcsIndex());
    if (slot >= _entitiesDisposablesDict.size()) _entitiesDisposablesDict.resize(slot * 2 + 1);
    Member& m = _entitiesDisposablesDict[slot];
    m.index = _suitableEntities.Count();
    _suitableEntities.Add(&entity);
    m.group = _disposablesPool.GetDisposable();
    _onEntityAdded.OnNext(&entity);
}

void EntitiesArchetype::Detach(Member& member) {
    int at = member.index;
    _suitableEntities.RemoveAt(at);
    if (at < _suitableEntities.Count())
        _entitiesDisposablesDict[size_t(_suitableEntities[at]->EcsIndex())].index = at;
    Engine::CompositeDisposable* group = member.group;
    member = Member{};
    // Out of the archetype before its disposables run: they may change membership themselves.
    _disposablesPool.ReturnDisposable(group);
}

void EntitiesArchetype::RemoveEntity(Entity& entity, bool forced) {
    Member* m = Find(entity);
    if (!m) return;
    Detach(*m);
    if (forced)
        _onEntityRemovedForced.OnNext(&entity);
    else
        _onEntityRemoved.OnNext(&entity);
}

void EntitiesArchetype::ClearEntityDisposables() {
    for (int i = 0; i < _suitableEntities.Count(); ++i)
        if (Member* m = Find(*_suitableEntities[i])) m->group->Clear();
}

void EntitiesArchetype::ExpandContainers() {
    _currentCapacity *= 2;
    while (_suitableEntities.Capacity() < _currentCapacity)
        _suitableEntities.IncreaseCapacity();
    while (_disposablesPool.Capacity() < _currentCapacity)
        _disposablesPool.IncreaseCapacity();
}

void EntitiesArchetype::Dispose() {
    while (_suitableEntities.Count() > 0) {
        Entity* e = _suitableEntities[_suitableEntities.Count() - 1];
        if (Member* m = Find(*e))
            Detach(*m);
        else
            _suitableEntities.RemoveAt(_suitableEntities.Count() - 1);
    }
}

}  // namespace Ambrel::Core::ECS
