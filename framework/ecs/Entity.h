#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/core/MBWithLog.h"
#include "framework/ecs/BitSet.h"
#include "framework/ecs/EntityComponentBase.h"

namespace Ambrel::Core::ECS {

// The ECS face of a scene object: registered with the world while enabled, it keeps the set of
// component classes enabled on its object (ComponentsBitSet) and every EntityComponent attached
// to it, enabled or not, at most one per class.
//
// Enabling registers the entity; archetype membership follows in the world's end-of-frame pass.
// Disabling (or destroying) clears the bit set and takes the entity out of every archetype before
// the disabling call returns. Enabling the Entity behaviour again restores the bits of the
// components that are still enabled on the object.
//
// A second component of a class already listed is refused: it is logged once and takes no part
// in the ECS (no bit, no active list, no hooks); the first stays.
class Entity : public Utilities::MBWithLog {
    ENGINE_OBJECT(Entity, Utilities::MBWithLog)
public:
    Entity() = default;

    // The bit set changed since the world last re-evaluated this entity's archetypes.
    bool NeedToUpdateRegistration = false;

private:
    // Together with the bit set, the first fields: a component change touches one part of the
    // entity. The world re-evaluates only the archetypes whose filters name a class that changed,
    // unless the registration changed or a class with an ID of 64 or more did (then every one).
    bool _everyArchetype = false;
    int _registeredIndex = -1;     // position in the world's registered list
    uint64_t _changedClasses = 0;  // bit i: class ID i changed since the last re-evaluation
    int _ecsIndex = -1;

public:
    Utilities::BitSet ComponentsBitSet;

private:
    void NoteChanged(int componentId) {
        if (componentId >= 0 && componentId < 64)
            _changedClasses |= uint64_t(1) << componentId;
        else
            _everyArchetype = true;
    }

public:
    // The entity's component of class T (exactly T), enabled or not, or none.
    template <class T>
    T* EComponent() const {
        return static_cast<T*>(EComponent(T::StaticType()));
    }
    EntityComponentBase* EComponent(const Engine::TypeInfo& type) const;
    // The listed component whose class has this component ID, or none.
    EntityComponentBase* EComponentWithId(int componentId) const;
    // The existing T, or a new T attached to the entity's object (its creation lists it here).
    template <class T>
    T* AddEComponent() {
        if (T* existing = EComponent<T>()) return existing;
        return GetGameObject().template AddComponent<T>();
    }
    template <class T>
    void EnableComponent() {
        if (T* c = AddEComponent<T>()) c->Enable();
    }
    template <class T>
    void DisableComponent() {
        if (T* c = EComponent<T>()) c->Disable();
    }

    // Called by the components themselves. ListComponent returns false for a refused duplicate.
    bool ListComponent(EntityComponentBase& component);
    void UnlistComponent(EntityComponentBase& component);
    void AddComponent(EntityComponentBase& component);
    void RemoveComponent(EntityComponentBase& component);

    bool IsRegistered() const { return _registeredIndex >= 0; }
    // Dense number given by the world while the entity exists (-1 before its first registration).
    int EcsIndex() const { return _ecsIndex; }

private:
    friend class EcsWorld;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void Update() final { Behaviour::Update(); }
    void FixedUpdate() final { Behaviour::FixedUpdate(); }
    void LateUpdate() final { Behaviour::LateUpdate(); }

    struct Listed {
        const Engine::TypeInfo* type;
        EntityComponentBase* component;
        int id;  // the class's component ID, kept here so lookups by ID touch no component
    };
    std::vector<Listed> _allComponents;
};

}  // namespace Ambrel::Core::ECS
