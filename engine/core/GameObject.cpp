/*
 * Keeps the tree of scene objects and decides when their components wake, enable and disable.
 * Ownership moves through DetachFromOwner and AttachTo; creating, re-parenting and SetActive then
 * end in UpdateActiveInHierarchy, which compares the wanted state with the current one and walks
 * the subtree through Activate or Deactivate. Component handlers run inside those walks and may
 * change the tree, so each step re-checks the flags and children are held by Ref.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(GameObject, t) {}

// The transform takes slot 0 of _components, and AddComponent relies on that when it swaps in a
// specialised one.
GameObject::GameObject(std::string name) {
    SetName(std::move(name));
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children and components go with their owner; no handlers run here.
    _children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* result = go.get();
    if (parent) {
        result->AttachTo(&parent->GetGameObject(), parent->GetGameObject()._scene, std::move(go));
    } else {
        Application* app = Application::Current();
        Scene* scene = app ? app->Scenes().GetActiveScene() : nullptr;
        // On this path `go` still owns the object and deletes it on return, after its name was
        // used in the message.
        if (!scene) {
            Log::Error("Can't create '" + result->GetName() + "': no application is running");
            return nullptr;
        }
        result->AttachTo(nullptr, scene, std::move(go));
    }
    result->UpdateActiveInHierarchy();
    return result;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0..31", this);
        return;
    }
    // A layer change counts in Transform's change stamp although no pose moved; setting the same
    // layer again leaves the stamp alone.
    if (_layer != layer) Transform::BumpChangeStamp();
    _layer = layer;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy();
}

// Looking one level up is enough, because the parent's flag already covers its own ancestors. A
// root asks its scene instead, so nothing wakes before the scene is loaded. Calling this with no
// change in the outcome runs no handlers.
void GameObject::UpdateActiveInHierarchy() {
    bool should = _activeSelf && !IsDestroyed() &&
                  (_parent ? _parent->_activeInHierarchy : (_scene != nullptr && _scene->IsLoaded()));
    if (should && !_activeInHierarchy)
        Activate();
    else if (!should && _activeInHierarchy)
        Deactivate();
}

void GameObject::SetActiveInHierarchy(bool active) {
    _activeInHierarchy = active;
    for (auto& c : _components)
        c->_ownerActive = active;
}

// The flag is set before any handler runs. A handler that switches this object off re-enters
// Deactivate, which clears the flag, and both loops here then stop. Each component gets Awake and
// OnEnable before the next one gets its Awake.
void GameObject::Activate() {
    Application::DispatchScope dispatch;
    SetActiveInHierarchy(true);
    // Handlers may add or remove components and children; walk by index and re-check.
    for (size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) {
        Component* c = _components[i].get();
        if (c->IsDestroyed()) continue;
        if (!c->_awoken) c->RunAwake();
        // A component whose destroy is pending (asked for in its own Awake) is not enabled.
        if (_activeInHierarchy && c->_enabled && !c->_enableState && !c->IsDestroyRequested()) c->RunEnable();
    }
    // Handlers may destroy, move or add children, so the walk uses a snapshot of Refs, which read
    // as none once their object is destroyed. A child added meanwhile is not in it, but Create and
    // SetParent update that child's activity themselves.
    std::vector<Ref<GameObject>> children;
    children.reserve(_children.size());
    for (auto& child : _children)
        children.emplace_back(child.get());
    for (auto& ref : children) {
        GameObject* child = ref.Get();
        if (!_activeInHierarchy) return;
        // Skips a child that was moved elsewhere, is switched off itself, or was already activated
        // by a handler.
        if (child && child->_parent == this && child->_activeSelf && !child->_activeInHierarchy)
            child->Activate();
    }
}

// Mirrors Activate, parent before children, and stops as soon as a handler makes the object active
// again. What counts is _enableState, not _enabled, so only components whose enable took effect
// are disabled.
void GameObject::Deactivate() {
    Application::DispatchScope dispatch;
    SetActiveInHierarchy(false);
    for (size_t i = 0; i < _components.size() && !_activeInHierarchy; ++i) {
        Component* c = _components[i].get();
        if (c->_enableState) c->RunDisable();
    }
    std::vector<Ref<GameObject>> children;
    children.reserve(_children.size());
    for (auto& child : _children)
        children.emplace_back(child.get());
    for (auto& ref : children) {
        GameObject* child = ref.Get();
        if (_activeInHierarchy) return;
        if (child && child->_parent == this && child->_activeInHierarchy) child->Deactivate();
    }
}

// Runs this object's components first, then the children. Both loops re-read the size at each
// step, so an entry appended by a handler is reached too.
void GameObject::RunDestroyHandlers() {
    for (size_t i = 0; i < _components.size(); ++i)
        _components[i]->RunDestroy();
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->RunDestroyHandlers();
}

// Once marked, the object can only be found inactive by UpdateActiveInHierarchy, whatever its own
// flag says.
void GameObject::MarkDestroyedRecursive() {
    for (auto& c : _components)
        c->MarkDestroyed();
    for (auto& child : _children)
        child->MarkDestroyedRecursive();
    MarkDestroyed();
}

// Hands ownership to the caller, or returns null when neither a parent nor a scene lists the
// object. _scene stays set, so until AttachTo runs the object looks like a root that no list
// holds. Dropping the result deletes the whole subtree.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (_parent)
        list = &_parent->_children;
    else if (_scene)
        list = &_scene->_roots;
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    // Moved out before the erase, which would otherwise delete the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    list->erase(it);
    _parent = nullptr;
    return self;
}

// With a parent, `scene` is ignored and the parent's scene is used, which is null under a
// template. Without a parent, `scene` must not be null. The object always goes last among its new
// siblings.
void GameObject::AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self) {
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
        SetScene(parent->_scene);
    } else {
        _parent = nullptr;
        scene->_roots.push_back(std::move(self));
        SetScene(scene);
    }
    _transform->MarkDirty();
}

void GameObject::SetScene(Scene* scene) {
    _scene = scene;
    for (auto& child : _children)
        child->SetScene(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // A null parent on an object without a scene is not treated as "no change"; it goes on to the
    // error below.
    if (parent == _parent && (parent || _scene)) return;
    // Walks up from the new parent. Meeting this object there would mean a cycle, in which the
    // object owned itself and was cut off from the scene.
    for (GameObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("Can't make '" + GetName() + "' a child of itself or of its own descendant", this);
            return;
        }
    }
    if (!_parent && !_scene) {
        Log::Error("Can't re-parent '" + GetName() + "': it is a template or is not in a scene", this);
        return;
    }
    if (parent && !parent->_scene) {
        Log::Error(
            "Can't move '" + GetName() + "' under '" + parent->GetName() + "', which is not in a scene",
            this);
        return;
    }
    // The world pose has to be read before the move, since the same local values mean another pose
    // under the new parent.
    Vector3 position = _transform->GetPosition();
    Quaternion rotation = _transform->GetRotation();
    Vector3 lossy = _transform->GetLossyScale();
    Scene* scene = _scene;
    auto self = DetachFromOwner();
    AttachTo(parent, scene, std::move(self));
    if (worldPositionStays) {
        Vector3 parentScale = parent ? parent->GetTransform().GetLossyScale() : Vector3(1);
        _transform->SetPositionAndRotation(position, rotation);
        // The local scale is the old world scale divided by the parent's, axis by axis: 2 under a
        // parent scaled 4 becomes 0.5. On an axis where the parent's scale is 0 the world value is
        // used as it is, which avoids dividing by zero.
        Vector3 local;
        for (int i = 0; i < 3; ++i)
            local[i] = parentScale[i] != 0.0f ? lossy[i] / parentScale[i] : lossy[i];
        _transform->SetLocalScale(local);
    }
    // Comes last, so handlers woken or disabled by the new parent's state see the final parent and
    // pose.
    UpdateActiveInHierarchy();
}

// Also 0 for an object that has no owner list, so 0 alone does not prove that it comes first.
int GameObject::GetSiblingIndex() const {
    const auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return int(i);
    return 0;
}

// `index` is the final position, clamped to the list. Moving A to 2 in A B C D first leaves B C D,
// then inserts to give B C A D.
void GameObject::SetSiblingIndex(int index) {
    auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list || list->empty()) return;
    size_t from = size_t(GetSiblingIndex());
    size_t to = size_t(std::clamp(index, 0, int(list->size()) - 1));
    if (from == to) return;
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + std::ptrdiff_t(from));
    list->insert(list->begin() + std::ptrdiff_t(to), std::move(self));
}

// Empty and "." parts are skipped, so "A//B" equals "A/B" and an empty path returns this object.
// Only the first child of a given name is followed: if a second A holds B, "A/B" gives nullptr.
// Inactive children match too.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        const GameObject* next = nullptr;
        for (auto& child : current->_children)
            if (child->GetName() == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = GetName();
    for (const GameObject* p = _parent; p; p = p->_parent)
        path = p->GetName() + "/" + path;
    return path;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.IsA(Component::StaticType()) || type.IsAbstract()) {
        Log::Error(
            "Can't add " + type.FullName() + " to '" + GetName() + "': not a component that can be created",
            this);
        return nullptr;
    }
    std::unique_ptr<Component> made(static_cast<Component*>(type.Create()));
    Component* c = made.get();
    c->SetName(GetName());
    if (type.IsA(Transform::StaticType())) {
        // A specialised transform replaces the plain one and keeps its pose.
        auto* t = static_cast<Transform*>(c);
        t->_localPosition = _transform->_localPosition;
        t->_localRotation = _transform->_localRotation;
        t->_localScale = _transform->_localScale;
        t->_gameObject = this;
        t->_ownerActive = _activeInHierarchy;
        _transform->MarkDestroyed();
        // With an application running, the old transform is handed over to it instead of being
        // deleted here. Without one, the assignment below deletes it at once.
        if (Application* app = Application::Current()) app->Bury(std::move(_components[0]));
        _components[0] = std::move(made);
        _transform = t;
        t->MarkDirty();
    } else {
        c->_gameObject = this;
        c->_ownerActive = _activeInHierarchy;
        _components.push_back(std::move(made));
    }
    Ref<Component> added(c);
    // On an inactive object both handlers wait until Activate reaches the component.
    if (_activeInHierarchy) {
        Application::DispatchScope dispatch;
        c->RunAwake();
        // Awake may have switched off the object or the component, or asked for its destruction,
        // so all three are checked again.
        if (_activeInHierarchy && c->_enabled && !c->IsDestroyRequested()) c->RunEnable();
    }
    // None when its own handlers destroyed it.
    return added.Get();
}

// Takes a non-null component and keeps the name it came with, if any. A Transform passed here
// becomes an ordinary entry; _transform does not change.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_ownerActive = _activeInHierarchy;
    if (c->GetName().empty()) c->SetName(GetName());
    _components.push_back(std::move(component));
    return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : _components)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

// An inactive object ends the search of its whole branch, since nothing below it can be active.
Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (auto& child : _children)
        if (Component* c = child->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

// Unlike the search downwards, this ignores whether the objects are active.
Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (Component* c = g->GetComponent(type)) return c;
    return nullptr;
}

}  // namespace Engine
