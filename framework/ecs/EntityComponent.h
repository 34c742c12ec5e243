#pragma once

#include "engine/core/Application.h"
#include "framework/ecs/EcsReadOnlyList.h"
#include "framework/ecs/EntityComponentBase.h"

namespace Ambrel::Core::ECS {

int ComponentTypeIDOf(const Engine::TypeInfo& type);  // EcsWorld::GetEntityComponentID

// Base of a concrete component class T (class CHealth : public EntityComponent<CHealth>).
// ID() is T's component ID. GetAllComponents() lists every enabled T of the world (enabled ones of
// subclasses of T included), in no fixed order: removal moves the last one into the gap. Walk it by
// index re-reading Count; disabling a component during the walk shortens it at once.
template <class T>
class EntityComponent : public EntityComponentBase {
    ENGINE_OBJECT_TEMPLATE(EntityComponent, EntityComponentBase)
public:
    static int ID() {
        if (_id == -1) _id = ComponentTypeIDOf(T::StaticType());
        return _id;
    }
    static const EcsReadOnlyList<T*>& GetAllComponents() { return ActiveList(); }

protected:
    EntityComponent() = default;

private:
    void JoinActiveList() final {
        EcsReadOnlyList<T*>& list = ActiveList();
        _activeIndex = list.Count();
        list.Add(static_cast<T*>(this));
    }
    void LeaveActiveList() final {
        EcsReadOnlyList<T*>& list = ActiveList();
        int at = _activeIndex;
        _activeIndex = -1;
        if (at < 0 || at >= list.Count() || list[at] != static_cast<T*>(this)) return;
        list.RemoveAt(at);
        if (at < list.Count()) static_cast<EntityComponentBase*>(list[at])->_activeIndex = at;
    }
    // One list per class for the application run (a new run starts empty).
    static EcsReadOnlyList<T*>& ActiveList() {
        static int runId = 0;
        static EcsReadOnlyList<T*> list(64);
        int run = Engine::Application::CurrentRunId();
        if (runId != run) {
            runId = run;
            list.Clear();
        }
        return list;
    }
    static inline int _id = -1;
};

}  // namespace Ambrel::Core::ECS
