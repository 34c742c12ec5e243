#pragma once

#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Ambrel::Core::ECS {

class Entity;

// Base of every ECS component (derive from EntityComponent<T>). A component counts for the ECS
// only while it is enabled. Order of its handlers:
//   created   find the object's Entity (attach one if there is none), OnComponentCreation(), list
//             it with the entity
//   enabled   OnComponentEnable(), then set its bit on the entity, then join the class's active list
//   disabled  leave the active list, clear LifetimeDisposables, clear its bit, OnComponentDisable()
//   destroyed unlist it from the entity
// So inside either hook the component is not counted. Concrete components override the hooks,
// never the engine handlers (those are final here).
class EntityComponentBase : public Utilities::MBWithLog {
    ENGINE_OBJECT(EntityComponentBase, Utilities::MBWithLog)

    // First, beside the engine's flags: what an enable or disable reads.
    // The same entity while this component is listed with it (the entity clears it when it is
    // destroyed): the enable and disable paths reach it without a handle lookup.
    Entity* _listedParent = nullptr;
    int _typeId = -1;
    int _activeIndex = -1;  // position in the class's active list while counted
    bool _listed = false;   // false for a refused duplicate
    bool _counted = false;  // bit set and in the active list

public:
    // Subscriptions of one enabled period; cleared each time the component is disabled.
    Engine::CompositeDisposable LifetimeDisposables;

    // The entity on the same object (none once it is destroyed).
    Entity* GetEntity() const;
    // Run-time class's component ID (set when the component is created).
    int ComponentTypeID() const { return _typeId; }
    // Enable/disable the component when its state differs; otherwise nothing.
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }

protected:
    EntityComponentBase() = default;
    virtual void OnComponentCreation() {}
    virtual void OnComponentEnable() {}
    virtual void OnComponentDisable() {}

private:
    template <class T>
    friend class EntityComponent;
    friend class Entity;

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void Update() final { Behaviour::Update(); }
    void FixedUpdate() final { Behaviour::FixedUpdate(); }
    void LateUpdate() final { Behaviour::LateUpdate(); }

    // The class's static active list (EntityComponent<T>).
    virtual void JoinActiveList() = 0;
    virtual void LeaveActiveList() = 0;

    Engine::Ref<Entity> _parentEntity;
};

}  // namespace Ambrel::Core::ECS
