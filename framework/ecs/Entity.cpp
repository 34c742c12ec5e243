/*
 * Keeps an entity's component list and bit set in step with its components and passes each change
 * on to the world. Components list themselves once when created, then set and clear their bits as
 * they are enabled and disabled. A bit change only marks the entity for a later re-evaluation,
 * while disabling the entity or destroying a component reaches the world within the call.
 */
#include "framework/ecs/Entity.h"

#include "framework/ecs/EcsWorld.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(Entity, t) {}

EntityComponentBase* Entity::EComponent(const Engine::TypeInfo& type) const {
    for (const Listed& l : _allComponents)
        if (l.type == &type) return l.component;
    return nullptr;
}

EntityComponentBase* Entity::EComponentWithId(int componentId) const {
    for (const Listed& l : _allComponents)
        if (l.id == componentId) return l.component;
    return nullptr;
}

bool Entity::ListComponent(EntityComponentBase& component) {
    const Engine::TypeInfo& type = component.GetType();
    if (EntityComponentBase* existing = EComponent(type)) {
        if (existing == &component) return true;
        LogError("Component " + type.FullName() +
                 " is already attached to this entity; the second one "
                 "takes no part in the ECS.");
        return false;
    }
    _allComponents.push_back({&type, &component, component.ComponentTypeID()});
    return true;
}

// The search is by pointer, not by class, so a refused duplicate finds nothing here and the first
// component of its class stays listed.
void Entity::UnlistComponent(EntityComponentBase& component) {
    for (size_t i = 0; i < _allComponents.size(); ++i) {
        if (_allComponents[i].component == &component) {
            component._listedParent = nullptr;
            _allComponents.erase(_allComponents.begin() + std::ptrdiff_t(i));
            // The world is told at once because archetype columns hold raw pointers to components.
            if (EcsWorld* world = EcsWorld::Existing()) world->ForgetComponent(*this, component);
            return;
        }
    }
}

void Entity::AddComponent(EntityComponentBase& component) {
    const int id = component.ComponentTypeID();
    ComponentsBitSet.SetBit(id);
    // Class ID 3 sets bit 3 of the change mask (value 8); ID 64 does not fit in it and flags every
    // archetype instead.
    NoteChanged(id);
    NeedToUpdateRegistration = true;
    if (EcsWorld* world = EcsWorld::Existing()) world->NoteEntityChanged(_registeredIndex);
}

void Entity::RemoveComponent(EntityComponentBase& component) {
    const int id = component.ComponentTypeID();
    ComponentsBitSet.ClearBit(id);
    NoteChanged(id);
    NeedToUpdateRegistration = true;
    if (EcsWorld* world = EcsWorld::Existing()) world->NoteEntityChanged(_registeredIndex);
}

void Entity::OnEnable() {
    EcsWorld* world = EcsWorld::Instance();
    if (!world) return;
    // The bits of components that stayed enabled while only this behaviour was off.
    for (const Listed& l : _allComponents) {
        EntityComponentBase* c = l.component;
        // OnDisable cleared the whole bit set but left each component's _counted flag alone, so
        // that flag tells which bits to put back.
        if (c->_counted) {
            ComponentsBitSet.SetBit(c->ComponentTypeID());
            NoteChanged(c->ComponentTypeID());
            NeedToUpdateRegistration = true;
        }
    }
    world->RegisterEntity(*this);
}

void Entity::OnDisable() {
    EcsWorld* world = EcsWorld::Existing();
    if (!world) return;
    // Cleared before unregistering, so the entity no longer shows any component while the world
    // takes it out.
    ComponentsBitSet.ClearAll();
    world->UnregisterEntity(*this);
}

void Entity::OnDestroy() {
    // Components keep a raw pointer to this entity; without this reset, a component disabled or
    // destroyed later would follow it to a dead object.
    for (const Listed& l : _allComponents)
        l.component->_listedParent = nullptr;
    if (EcsWorld* world = EcsWorld::Existing()) world->ReleaseEcsIndex(*this);
}

}  // namespace Ambrel::Core::ECS
