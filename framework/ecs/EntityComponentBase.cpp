/*
 * Carries a component through creation, enabling, disabling and destruction, keeping its entity's
 * bit set and its class's active list in agreement. The _listed flag decides whether it takes part
 * at all, and _counted records whether it has joined, so joining and leaving stay paired.
 */
#include "framework/ecs/EntityComponentBase.h"

#include "framework/ecs/EcsWorld.h"
#include "framework/ecs/Entity.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(EntityComponentBase, t) {
    t.Abstract();
}

int ComponentTypeIDOf(const Engine::TypeInfo& type) {
    return EcsWorld::GetEntityComponentID(type);
}

Entity* EntityComponentBase::GetEntity() const {
    return _parentEntity.Get();
}

void EntityComponentBase::Awake() {
    _typeId = EcsWorld::GetEntityComponentID(GetType());
    Entity* entity = GetGameObject().GetComponent<Entity>();
    if (!entity) entity = GetGameObject().AddComponent<Entity>();
    _parentEntity = entity;
    OnComponentCreation();
    // The handle is read again because the creation hook has run in between and may have destroyed
    // the entity.
    if (Entity* parent = _parentEntity.Get()) {
        _listed = parent->ListComponent(*this);
        if (_listed) _listedParent = parent;
    }
}

void EntityComponentBase::OnEnable() {
    if (!_listed) return;
    OnComponentEnable();
    // The hook may have disabled this component again.
    if (!IsActiveAndEnabled() || _counted) return;
    Entity* parent = _listedParent;
    if (!parent) return;
    _counted = true;
    parent->AddComponent(*this);
    JoinActiveList();
}

void EntityComponentBase::OnDisable() {
    if (!_counted) return;
    // Cleared before anything else, so a nested disable returns at the check above and does not
    // leave twice.
    _counted = false;
    LeaveActiveList();
    LifetimeDisposables.Clear();
    if (Entity* parent = _listedParent) parent->RemoveComponent(*this);
    OnComponentDisable();
}

void EntityComponentBase::OnDestroy() {
    if (Entity* parent = _parentEntity.Get()) parent->UnlistComponent(*this);
    _listedParent = nullptr;
}

}  // namespace Ambrel::Core::ECS
