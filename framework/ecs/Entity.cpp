#include "framework/ecs/Entity.h"

#include "framework/ecs/EcsWorld.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(Entity, t) {}

EntityComponentBase* Entity::EComponent(const Engine::TypeInfo& type) const {
    for (auto& [t, c] : _allComponents)
        if (t == &type) return c;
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
    _allComponents.emplace_back(&type, &component);
    return true;
}

void Entity::UnlistComponent(EntityComponentBase& component) {
    for (size_t i = 0; i < _allComponents.size(); ++i) {
        if (_allComponents[i].second == &component) {
            _allComponents.erase(_allComponents.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

void Entity::AddComponent(EntityComponentBase& component) {
    ComponentsBitSet.SetBit(component.ComponentTypeID());
    NeedToUpdateRegistration = true;
    if (EcsWorld* world = EcsWorld::Existing()) world->NeedToUpdateEntitiesRegistration = true;
}

void Entity::RemoveComponent(EntityComponentBase& component) {
    ComponentsBitSet.ClearBit(component.ComponentTypeID());
    NeedToUpdateRegistration = true;
    if (EcsWorld* world = EcsWorld::Existing()) world->NeedToUpdateEntitiesRegistration = true;
}

void Entity::OnEnable() {
    EcsWorld* world = EcsWorld::Instance();
    if (!world) return;
    // The bits of components that stayed enabled while only this behaviour was off.
    for (auto& [type, c] : _allComponents) {
        if (c->_counted) {
            ComponentsBitSet.SetBit(c->ComponentTypeID());
            NeedToUpdateRegistration = true;
        }
    }
    world->RegisterEntity(*this);
}

void Entity::OnDisable() {
    EcsWorld* world = EcsWorld::Existing();
    if (!world) return;
    ComponentsBitSet.ClearAll();
    world->UnregisterEntity(*this);
}

void Entity::OnDestroy() {
    if (EcsWorld* world = EcsWorld::Existing()) world->ReleaseEcsIndex(*this);
}

}  // namespace Ambrel::Core::ECS
