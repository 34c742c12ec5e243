/*
 * Copies a hierarchy in three steps: build the whole tree while recording each original and its
 * copy, copy the registered fields, then redirect references. Redirecting has to wait for the full
 * tree, because a component on the first child may refer to a later sibling that has no copy until
 * CloneTree finishes.
 */
#include "engine/core/ObjectCloner.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ObjectRemap.h"

namespace Engine {

struct ObjectCloner::State {
    ObjectRemap remap;
    // Source and copy pairs whose fields need copying; a plain Transform is left out because
    // CloneTree copies its local values directly.
    std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> ObjectCloner::Clone(const GameObject& original) {
    State state;
    auto root = CloneTree(original, state);
    for (auto& [from, to] : state.components)
        from->GetType().ForEachField([&](const FieldInfo& f) { f.Copy(*from, *to); });
    for (auto& [from, to] : state.components)
        to->GetType().ForEachField([&](const FieldInfo& f) { f.Remap(*to, state.remap); });
    return root;
}

std::unique_ptr<GameObject> ObjectCloner::CloneTree(const GameObject& src, State& state) {
    auto dst = std::make_unique<GameObject>(src.GetName());
    dst->_layer = src._layer;
    dst->_activeSelf = src._activeSelf;
    state.remap.Add(&src, dst.get());

    const Transform& st = *src._transform;
    if (&st.GetType() != &Transform::StaticType()) {
        // A specialised transform (UI rectangle) replaces the plain one.
        std::unique_ptr<Component> replacement(static_cast<Component*>(st.GetType().Create()));
        replacement->_gameObject = dst.get();
        dst->_transform->MarkDestroyed();
        // Component 0 is the transform. This assignment deletes the plain one the new GameObject
        // came with, so `_transform` must be repointed straight after.
        dst->_components[0] = std::move(replacement);
        dst->_transform = static_cast<Transform*>(dst->_components[0].get());
        state.components.emplace_back(&st, dst->_transform);
    }
    dst->_transform->_localPosition = st._localPosition;
    dst->_transform->_localRotation = st._localRotation;
    dst->_transform->_localScale = st._localScale;
    state.remap.Add(&st, dst->_transform);

    // Starts at 1 because the transform was handled above.
    for (size_t i = 1; i < src._components.size(); ++i) {
        const Component* from = src._components[i].get();
        // Components awaiting destruction are neither copied nor entered in the remap.
        if (from->IsDestroyRequested()) continue;
        Object* made = from->GetType().Create();
        auto* to = dynamic_cast<Component*>(made);
        // Create may give null or something that isn't a component; deleting null does nothing,
        // and the rest of the object is still copied.
        if (!to) {
            delete made;
            Log::Error("Can't copy component " + from->GetType().FullName() + " of '" + src.GetName() +
                       "': the class can't be created");
            continue;
        }
        to->_gameObject = dst.get();
        to->_enabled = from->_enabled;
        to->SetName(dst->GetName());
        dst->_components.emplace_back(to);
        state.remap.Add(from, to);
        state.components.emplace_back(from, to);
    }
    for (auto& child : src._children) {
        if (child->IsDestroyRequested()) continue;
        auto copy = CloneTree(*child, state);
        copy->_parent = dst.get();
        dst->_children.push_back(std::move(copy));
    }
    return dst;
}

}  // namespace Engine
