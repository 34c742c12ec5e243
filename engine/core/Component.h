#pragma once

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;

// Something attached to a GameObject. Components receive the lifecycle handlers below; the
// engine calls them, never user code:
//   Awake        once, when the object is first active in a loaded scene (or at once when added
//                to an active object)
//   OnEnable     each time the component becomes active and enabled
//   OnDisable    each time it stops being so (deactivation, disabling, destroy)
//   OnDestroy    once, when the destroy takes effect, after OnDisable (only if it was awoken)
//   OnApplicationQuit  on quit, before the final disable/destroy of everything
// Per-frame handlers are on Behaviour.
class Component : public Object {
    ENGINE_OBJECT(Component, Object)
public:
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    // Enabled flag and whether OnEnable has run without a matching OnDisable.
    bool IsEnabled() const { return _enabled; }
    bool IsActiveAndEnabled() const { return _enableState; }
    bool IsAwake() const { return _awoken; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Engine components that cannot be switched off (Transform) say so.
    virtual bool CanBeDisabled() const { return true; }
    void SetEnabledFlag(bool enabled);

private:
    friend class Object;
    friend class GameObject;
    friend class Application;
    friend class ObjectCloner;
    friend class HierarchyLoader;
    friend class Behaviour;
    friend class Transform;
    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunDestroy();
    virtual void EnterActive();  // Behaviour adds per-frame registration
    virtual void LeaveActive();

    // The flags an enable or disable reads come first, so they share the object's first cache
    // line with its vtable pointer and the base's destroy flags.
    bool _enabled = true;
    bool _enableState = false;
    bool _awoken = false;
    bool _destroyHandled = false;
    // The owner's IsActiveInHierarchy, kept here by GameObject whenever either changes: a toggle
    // does not reach into the owner.
    bool _ownerActive = false;
    GameObject* _gameObject = nullptr;
};

}  // namespace Engine

// The component look-up templates are defined in GameObject.h.
