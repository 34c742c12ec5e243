#pragma once

#include <algorithm>
#include <vector>

#include "framework/ecs/EcsReadOnlyList.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitySystem.h"

namespace Ambrel::Core::ECS {

// An entity system whose filter also requires T, keeping the T of every registered entity in
// AffectedComponents (cleared each time the system is enabled or disabled). Concrete systems
// override OnComponentRegistered / OnComponentUnregistered (called before T joins, after it
// left the list). An entity registered twice (re-enabled while arrivals were still buffered) gets
// the hook twice but is listed once.
template <class T>
class OnComponentSystem : public OnEntitySystem {
    ENGINE_OBJECT_TEMPLATE(OnComponentSystem, OnEntitySystem)
public:
    const EcsReadOnlyList<T*>& AffectedComponents() const { return _affectedComponents; }

protected:
    OnComponentSystem() = default;

    virtual void OnComponentRegistered(T& component) { (void)component; }
    virtual void OnComponentUnregistered(T& component) { (void)component; }

    void OnEntityRegistered(Entity& entity) final {
        T* component = entity.EComponent<T>();
        if (!component) return;
        OnComponentRegistered(*component);
        size_t slot = size_t(entity.EcsIndex());
        if (slot >= _indexByEntity.size()) _indexByEntity.resize(slot * 2 + 1, -1);
        int& at = _indexByEntity[slot];
        if (at >= 0 && at < _affectedComponents.Count() && _affectedComponents[at] == component) return;
        at = _affectedComponents.Count();
        _affectedComponents.Add(component);
    }
    void OnEntityUnregistered(Entity& entity) final {
        T* component = entity.EComponent<T>();
        if (!component) return;
        size_t slot = size_t(entity.EcsIndex());
        int at = slot < _indexByEntity.size() ? _indexByEntity[slot] : -1;
        if (at >= 0 && at < _affectedComponents.Count() && _affectedComponents[at] == component) {
            _indexByEntity[slot] = -1;
            _affectedComponents.RemoveAt(at);
            if (at < _affectedComponents.Count()) {
                int moved = _affectedComponents[at]->GetEntity()
                                ? _affectedComponents[at]->GetEntity()->EcsIndex()
                                : -1;
                if (moved >= 0 && size_t(moved) < _indexByEntity.size()) _indexByEntity[size_t(moved)] = at;
            }
        } else {
            _affectedComponents.Remove(component);
        }
        OnComponentUnregistered(*component);
    }
    std::vector<const Engine::TypeInfo*> AdditionalRequiredComponents() override {
        return {&T::StaticType()};
    }

private:
    void FrameworkEnabling() final { Reset(); }
    void FrameworkDisabled() final {
        Reset();
        OnEntitySystem::FrameworkDisabled();
    }
    void Reset() {
        _affectedComponents.Clear();
        std::fill(_indexByEntity.begin(), _indexByEntity.end(), -1);
    }

    EcsReadOnlyList<T*> _affectedComponents{10};
    // Entity EcsIndex -> position of its component in _affectedComponents.
    std::vector<int> _indexByEntity;
};

}  // namespace Ambrel::Core::ECS
