#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Scene;
class Transform;

// A scene object: a name, an active flag, a layer, a Transform, components and children. It is
// owned by its scene (as a root) or by its parent; templates and objects being loaded are owned
// by whoever made them and are never active.
//
// Activity: an object is active in hierarchy when it and all its ancestors are active and it
// belongs to a loaded scene. Becoming active runs, object by object from the top down and
// component by component, Awake (first time) then OnEnable (enabled components). Deactivating
// runs OnDisable the same way. Both happen inside the call that caused them.
class GameObject final : public Object {
    ENGINE_OBJECT(GameObject, Object)
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new empty, active object in the active scene, or under `parent`.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    int GetLayer() const { return _layer; }
    void SetLayer(int layer);  // 0..31

    GameObject* GetParent() const { return _parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    GameObject* GetChild(size_t index) const { return _children[index].get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Descendant by "Child/Grandchild" path, or nullptr.
    GameObject* Find(std::string_view path) const;
    // "Root/Child/This" up to the scene root.
    std::string Path() const;

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_same_v<typename T::ThisClass, T>, "the class needs ENGINE_OBJECT");
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* AddComponent(const TypeInfo& type);
    // Attaches a component made elsewhere (the loader); no handlers run.
    Component* AttachComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object, then its descendants (active ones only unless includeInactive), depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
    Component* GetComponentInParent(const TypeInfo& type) const;

private:
    friend class Object;
    friend class Scene;
    friend class SceneManager;
    friend class Application;
    friend class ObjectCloner;
    friend class Transform;
    friend class HierarchyLoader;

    void SetScene(Scene* scene);
    void UpdateActiveInHierarchy();
    // Sets the flag and its copy in every component (Component::_ownerActive).
    void SetActiveInHierarchy(bool active);
    void Activate();
    void Deactivate();
    void RunDestroyHandlers();
    void MarkDestroyedRecursive();
    std::unique_ptr<GameObject> DetachFromOwner();
    void AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self);
    template <class F>
    void ForEachInChildren(bool includeInactive, F&& f) const;

    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
};

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (auto& child : _children)
        child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Object::Instantiate(const T& originalComponent, Transform* parent) {
    const GameObject& source = originalComponent.GetGameObject();
    GameObject* copy = Instantiate(source, parent);
    // The copy's component sits at the same index as the original's.
    const auto& from = source.Components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &originalComponent) return static_cast<T*>(copy->Components()[i].get());
    return nullptr;
}

}  // namespace Engine
