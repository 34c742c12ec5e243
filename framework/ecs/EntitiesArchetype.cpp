/*
 * Keeps the entities that match one component filter in dense parallel lists: entity, EcsIndex and
 * one component column per required class, with row i belonging to the same entity in each. A
 * sparse table indexed by EcsIndex maps an entity to its row and its disposable group, so lookup
 * needs no search. CheckEntityUpdate decides on joining, leaving or refreshing; AddMember and
 * Detach change the lists together, and subscribers are told once the lists agree again.
 */
#include "framework/ecs/EntitiesArchetype.h"

#include <stdexcept>
#include <utility>

#include "engine/reflect/TypeInfo.h"
#include "framework/ecs/Entity.h"

namespace Ambrel::Core::ECS {

EntitiesArchetype::EntitiesArchetype(Utilities::BitSet requiredComponentsMask,
                                     Utilities::BitSet excludedComponentsMask, int cacheSize)
    : _requiredComponentsMask(std::move(requiredComponentsMask)),
      _excludedComponentsMask(std::move(excludedComponentsMask)),
      _suitableEntities(cacheSize),
      _memberIndices(cacheSize),
      _disposablesPool(cacheSize),
      _currentCapacity(cacheSize) {
    _entitiesDisposablesDict.resize(size_t(cacheSize > 0 ? cacheSize : 1));
    const Utilities::BitSet::Words& words = _requiredComponentsMask.bits;
    // Turns set bits into component IDs in ascending order: bit 3 of word 1 gives 1 * 32 + 3 = 35.
    // Column i then holds the components of _columnIds[i].
    for (size_t w = 0; w < words.size(); ++w)
        for (int b = 0; b < 32; ++b)
            if (words[w] >> b & 1u) _columnIds.push_back(int(w) * 32 + b);
    _columns.reserve(_columnIds.size());
    for (size_t i = 0; i < _columnIds.size(); ++i)
        _columns.emplace_back(_suitableEntities.Capacity());
}

EntitiesArchetype::~EntitiesArchetype() = default;

// Membership is a non-null group in the entity's slot. The slot is not checked against the entity
// itself, so an entity has to leave before its EcsIndex passes to another. An index past the table
// means it never joined.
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

const EcsReadOnlyList<EntityComponentBase*>& EntitiesArchetype::ColumnOf(int componentId,
                                                                         const Engine::TypeInfo& type) const {
    for (size_t i = 0; i < _columnIds.size(); ++i)
        if (_columnIds[i] == componentId) return _columns[i];
    throw std::invalid_argument("Component " + type.FullName() + " is not required by this archetype");
}

void EntitiesArchetype::FillColumns(const Entity& entity, int index) {
    for (size_t i = 0; i < _columnIds.size(); ++i)
        _columns[i][index] = entity.EComponentWithId(_columnIds[i]);
}

// Blanks the entry but keeps the row, so the lists stay aligned; CheckEntityUpdate later refills
// it or removes the member. Comparing pointers spares a replacement already stored there.
void EntitiesArchetype::ForgetComponent(const Entity& entity, const EntityComponentBase& component) {
    const Member* m = Find(entity);
    if (!m) return;
    for (auto& column : _columns)
        if (column[m->index] == &component) column[m->index] = nullptr;
}

void EntitiesArchetype::CheckEntityUpdate(Entity& entity, bool forced) {
    Member* m = Find(entity);
    // An unregistered entity counts as unsuitable whatever its bits say, so a member that lost its
    // registration is removed here.
    bool suitable = entity.IsRegistered() && CheckIfSuitable(entity.ComponentsBitSet);
    if (m && !suitable) {
        RemoveMember(entity, *m, forced);
    } else if (suitable && !m) {
        if (entity.EcsIndex() >= 0) AddMember(entity);
    } else if (m) {
        // A component destroyed and replaced within the frame: the new one takes the entry.
        for (auto& column : _columns)
            if (!column[m->index]) {
                // Rewrites the entity's whole row, so the first empty column found ends the
                // search.
                FillColumns(entity, m->index);
                break;
            }
    }
}

// Does not test the filter; the caller has to pass a suitable entity. Repeated adds and entities
// without an index are ignored.
void EntitiesArchetype::AddEntity(Entity& entity) {
    if (IsMember(entity) || entity.EcsIndex() < 0) return;
    AddMember(entity);
}

void EntitiesArchetype::AddMember(Entity& entity) {
    if (_suitableEntities.Count() >= _suitableEntities.Capacity()) ExpandContainers();
    size_t slot = size_t(entity.EcsIndex());
    // Grows past the needed slot to make resizes rare: slot 300 in a table of 256 gives 601
    // entries.
    if (slot >= _entitiesDisposablesDict.size()) _entitiesDisposablesDict.resize(slot * 2 + 1);
    Member& m = _entitiesDisposablesDict[slot];
    m.index = _suitableEntities.Count();
    _suitableEntities.Add(&entity);
    _memberIndices.Add(entity.EcsIndex());
    for (size_t i = 0; i < _columns.size(); ++i)
        _columns[i].Add(entity.EComponentWithId(_columnIds[i]));
    m.group = _disposablesPool.GetDisposable();
    // Comes last: a subscriber may add members and resize the table, which would leave `m`
    // dangling, and it can already fetch the entity's group and components.
    _onEntityAdded.OnNext(&entity);
}

void EntitiesArchetype::Detach(Member& member) {
    int at = member.index;
    _suitableEntities.RemoveAt(at);
    _memberIndices.RemoveAt(at);
    for (auto& column : _columns)
        column.RemoveAt(at);
    // RemoveAt is expected to move the last row into the gap, so one slot needs correcting.
    // Removing row 1 of 4 brings row 3 to 1, and _memberIndices tells whose index to update.
    if (at < _suitableEntities.Count()) _entitiesDisposablesDict[size_t(_memberIndices[at])].index = at;
    Engine::CompositeDisposable* group = member.group;
    member = Member{};
    // Out of the archetype before its disposables run: they may change membership themselves.
    _disposablesPool.ReturnDisposable(group);
}

void EntitiesArchetype::RemoveEntity(Entity& entity, bool forced) {
    if (Member* m = Find(entity)) RemoveMember(entity, *m, forced);
}

// The group is returned before the notification in both cases; `forced` just selects which subject
// fires. `member` is already blank after Detach.
void EntitiesArchetype::RemoveMember(Entity& entity, Member& member, bool forced) {
    Detach(member);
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
    while (_memberIndices.Capacity() < _currentCapacity)
        _memberIndices.IncreaseCapacity();
    for (auto& column : _columns)
        while (column.Capacity() < _currentCapacity)
            column.IncreaseCapacity();
    while (_disposablesPool.Capacity() < _currentCapacity)
        _disposablesPool.IncreaseCapacity();
}

// Empties the archetype without firing removal events. Working from the end means no row has to
// move, and Count is read anew each time because returned disposables may change membership.
void EntitiesArchetype::Dispose() {
    while (_suitableEntities.Count() > 0) {
        Entity* e = _suitableEntities[_suitableEntities.Count() - 1];
        if (Member* m = Find(*e)) {
            Detach(*m);
        } else {
            // The last entity has no filled slot, so its row is dropped directly from each
            // parallel list; otherwise the loop would never end.
            _suitableEntities.RemoveAt(_suitableEntities.Count() - 1);
            _memberIndices.RemoveAt(_memberIndices.Count() - 1);
            for (auto& column : _columns)
                column.RemoveAt(column.Count() - 1);
        }
    }
}

}  // namespace Ambrel::Core::ECS
