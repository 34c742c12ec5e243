#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilder.h"

namespace Engine {

class GameObject;
class Transform;

// Base of everything the engine owns and hands out by checked handle: scene objects, their
// components and loaded assets. Not copyable; duplicates are made by Instantiate.
class Object {
public:
    using Super = void;
    using ThisClass = Object;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }
    // True once the destroy took effect; the memory stays valid until the end of that frame.
    bool IsDestroyed() const { return _destroyed; }
    // True from the Destroy call on (the destroy itself takes effect at the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested || _destroyed; }
    uint32_t HandleIndex() const { return _handleIndex; }

    // Destroys a GameObject (with its children) or a component at the end of the current frame:
    // disabled handlers, then destroyed handlers, then every handle reads as none. Outside a
    // running frame it takes effect at once. Destroying twice, or none, is harmless.
    static void Destroy(Object* object);
    // Keeps a root object (and its children) across single-mode scene loads.
    static void DontDestroyOnLoad(Object* object);

    // A copy of `original` (a template or a live object) with its children and components.
    // Serialized fields are copied and references into the original point into the copy. The
    // copy goes into the active scene (or under `parent`), and its created and enabled handlers
    // run before this returns. The copy's name is the original's with "(Clone)".
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    template <class T>
    static T* Instantiate(const T& originalComponent, Transform* parent = nullptr);

    // First/all objects of a class in the loaded scenes (persistent ones included), active ones
    // only unless includeInactive. Components match by class or base class.
    static Object* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);
    static std::vector<Object*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        return static_cast<T*>(FindObjectOfType(T::StaticType(), includeInactive));
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // Every live object of a class, loaded assets and templates included.
    static std::vector<Object*> FindObjectsOfTypeAll(const TypeInfo& type);

protected:
    // Called by the engine when the destroy takes effect, before handles go none.
    virtual void OnDestroyNow() {}

private:
    friend class Application;
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class HierarchyLoader;
    friend class ObjectCloner;
    void MarkDestroyed();
    // Runs the disable and destroy handlers now, marks the object (and for a GameObject its whole
    // tree) destroyed and takes it from its owner; returns the memory when the engine owned it.
    static std::unique_ptr<Object> TearDown(Object& object);

    std::string _name;
    int _instanceId;
    uint32_t _handleIndex;
    bool _destroyRequested = false;
    bool _destroyed = false;
};

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> result;
    for (Object* o : FindObjectsOfType(T::StaticType(), includeInactive))
        result.push_back(static_cast<T*>(o));
    return result;
}

}  // namespace Engine
