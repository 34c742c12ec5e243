/*
 * Carries objects from creation to teardown and searches the live ones. Construction takes an
 * instance id and a handle slot; teardown runs the handlers, empties the slot and hands ownership
 * back to the caller, and the destructor then gives the slot up. Destroy only flags and queues an
 * object while an application exists, so the searches over loaded scenes skip flagged objects that
 * are still in the tree. Instantiate clones first, then attaches, places and activates the copy.
 */
#include "engine/core/Object.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCloner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace Engine {

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = TypeBuilder<Object>::Build(nullptr);
    return info;
}
// Calling StaticType during static initialisation registers the type even if nothing else asks for
// it.
[[maybe_unused]] static const TypeInfo& engineRegisteredObject = Object::StaticType();

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++), _handleIndex(ObjectHandles::Acquire(this)) {}

Object::~Object() {
    ObjectHandles::Release(_handleIndex);
}

// Empties the slot but keeps its index: handles read as none from here on, while the slot can't be
// reused until the destructor releases it.
void Object::MarkDestroyed() {
    if (_destroyed) return;
    _destroyed = true;
    ObjectHandles::Clear(_handleIndex);
}

void Object::Destroy(Object* object) {
    if (!object || object->IsDestroyRequested()) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Can't destroy the Transform of '" + object->GetName() +
                   "'; destroy its GameObject instead");
        return;
    }
    // Set before queueing, so a second Destroy in the same frame returns early and the object is
    // queued once.
    object->_destroyRequested = true;
    Application* app = Application::Current();
    // With no application, the pointer TearDown returns is dropped on the spot, which frees an
    // owned object before Destroy returns.
    if (app) {
        app->QueueDestroy(*object);
        return;
    }
    // No application: take effect at once.
    TearDown(*object);
}

// Handlers run before anything is marked destroyed, so handles to the object still resolve inside
// them. The caller decides when the memory goes by how long it keeps the returned pointer.
std::unique_ptr<Object> Object::TearDown(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->IsActiveInHierarchy()) go->Deactivate();
        go->RunDestroyHandlers();
        go->MarkDestroyedRecursive();
        return go->DetachFromOwner();
    }
    if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->IsActiveAndEnabled()) c->RunDisable();
        c->RunDestroy();
        c->MarkDestroyed();
        GameObject& owner = c->GetGameObject();
        for (auto it = owner._components.begin(); it != owner._components.end(); ++it) {
            if (it->get() == c) {
                // Ownership moves out before the erase; otherwise erasing the element would delete
                // the component here.
                std::unique_ptr<Object> self = std::move(*it);
                owner._components.erase(it);
                return self;
            }
        }
        return nullptr;
    }
    // Anything else, such as an asset, has no owner in the tree to be taken from, so it is only
    // marked and no memory is returned.
    object.MarkDestroyed();
    return nullptr;
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = &c->GetGameObject();
    }
    if (!go) return;
    if (go->GetParent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + go->Path() + "'", go);
        return;
    }
    Application* app = Application::Current();
    if (!app || !go->GetScene()) return;
    Scene& persistent = app->Scenes().PersistentScene();
    if (go->GetScene() == &persistent) return;
    // `self` holds the only ownership between leaving the old scene and joining the persistent
    // one.
    auto self = go->DetachFromOwner();
    go->AttachTo(nullptr, &persistent, std::move(self));
}

GameObject* Object::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    // The clone copies local values only, so the world pose is read here to be reapplied. An
    // unrotated, unscaled parent at x = 10 with the original at local x = 2 gives world x = 12,
    // and a copy placed at the scene root goes to 12, not 2. Under a new parent the local values
    // stand unless worldPositionStays is set.
    Vector3 position = original.GetTransform().GetPosition();
    Quaternion rotation = original.GetTransform().GetRotation();
    auto copy = ObjectCloner::Clone(original);
    GameObject* result = copy.get();
    result->SetName(original.GetName() + "(Clone)");
    Scene* scene = parent ? parent->GetGameObject().GetScene() : nullptr;
    if (!parent) {
        Application* app = Application::Current();
        scene = app ? app->Scenes().GetActiveScene() : nullptr;
    }
    if (parent || scene) {
        result->AttachTo(parent ? &parent->GetGameObject() : nullptr, scene, std::move(copy));
        if (!parent || worldPositionStays) result->GetTransform().SetPositionAndRotation(position, rotation);
        // Comes after attaching and placing, so the copy already has its parent, scene and final
        // pose when its active state is worked out.
        result->UpdateActiveInHierarchy();
    } else {
        Log::Error("Can't instantiate '" + original.GetName() + "': no scene is loaded");
        return nullptr;
    }
    return result;
}

// The given pose is a world pose even when there is a parent. On failure `copy` still owns the
// clone and frees it on return.
GameObject* Object::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    auto copy = ObjectCloner::Clone(original);
    GameObject* result = copy.get();
    result->SetName(original.GetName() + "(Clone)");
    Application* app = Application::Current();
    Scene* scene =
        parent ? parent->GetGameObject().GetScene() : (app ? app->Scenes().GetActiveScene() : nullptr);
    if (!parent && !scene) {
        Log::Error("Can't instantiate '" + original.GetName() + "': no scene is loaded");
        return nullptr;
    }
    result->AttachTo(parent ? &parent->GetGameObject() : nullptr, scene, std::move(copy));
    result->GetTransform().SetPositionAndRotation(position, rotation);
    result->UpdateActiveInHierarchy();
    return result;
}

namespace {
// Visits parents before their children, loaded scenes first and the persistent scene last. The
// root lists are iterated directly, so the callback must not add or remove roots.
template <class F>
void WalkLoaded(F&& f) {
    Application* app = Application::Current();
    if (!app) return;
    auto visit = [&](auto& self, GameObject& go) -> void {
        f(go);
        for (size_t i = 0; i < go.ChildCount(); ++i)
            self(self, *go.GetChild(i));
    };
    auto& scenes = app->Scenes();
    for (auto& scene : scenes.LoadedScenes())
        for (auto& root : scene->GetRootGameObjects())
            visit(visit, *root);
    for (auto& root : scenes.PersistentScene().GetRootGameObjects())
        visit(visit, *root);
}

// A query for Object itself matches game objects too, each listed ahead of its own components.
// firstOnly is tested once per game object, so one with two matching components adds both and the
// caller takes the front.
void Collect(const TypeInfo& type, bool includeInactive, bool firstOnly, std::vector<Object*>& out) {
    bool wantsObjects = type.IsA(GameObject::StaticType()) || &type == &Object::StaticType();
    WalkLoaded([&](GameObject& go) {
        if (firstOnly && !out.empty()) return;
        if (go.IsDestroyRequested()) return;
        // Looks at the game object only: a disabled component on an active object is still found.
        if (!includeInactive && !go.IsActiveInHierarchy()) return;
        if (wantsObjects) out.push_back(&go);
        for (auto& c : go.Components())
            if (!c->IsDestroyRequested() && c->GetType().IsA(type)) out.push_back(c.get());
    });
}
}  // namespace

Object* Object::FindObjectOfType(const TypeInfo& type, bool includeInactive) {
    std::vector<Object*> found;
    Collect(type, includeInactive, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<Object*> Object::FindObjectsOfType(const TypeInfo& type, bool includeInactive) {
    std::vector<Object*> found;
    Collect(type, includeInactive, false, found);
    return found;
}

// Results come in slot order, not scene order, and include objects whose destroy is requested but
// has not yet taken effect.
std::vector<Object*> Object::FindObjectsOfTypeAll(const TypeInfo& type) {
    std::vector<Object*> found;
    ObjectHandles::ForEach([&](Object* o) {
        if (o->GetType().IsA(type)) found.push_back(o);
    });
    return found;
}

}  // namespace Engine
