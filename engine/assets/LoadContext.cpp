/*
 * Turns an authored reference into a live object and words the errors of a load. A reference is
 * first read into an asset path, an object path and a component type, then a target is found
 * through the asset database or the findObject hook, and last the target or one of its components
 * is matched against the wanted type. Messages take their location from the object path and field
 * set beforehand, so callers must keep those current.
 */
#include "engine/assets/LoadContext.h"

#include "engine/core/Component.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

std::string LoadContext::Describe(std::string_view message) const {
    std::string text = _file;
    if (!_objectPath.empty()) text += ": object '" + _objectPath + "'";
    // The separator depends on what came before: "a.json: field 'x'" without an object, "a.json:
    // object 'P', field 'x'" with one.
    if (!_field.empty()) text += std::string(_objectPath.empty() ? ":" : ",") + " field '" + _field + "'";
    text += ": ";
    text += message;
    return text;
}

bool LoadContext::Fail(std::string_view message) {
    if (_error.empty()) _error = Describe(message);
    return false;
}

void LoadContext::Report(std::string_view message) const {
    Log::Error(Describe(message));
}

bool LoadContext::ResolveReference(JsonView value, const TypeInfo& wanted, Object*& result) {
    result = nullptr;
    // An empty reference is a valid result, so callers must expect true together with a null
    // pointer.
    if (value.IsAbsent() || value.IsNull()) return true;

    std::string assetPath;
    std::string objectPath;
    bool hasObject = false;
    const TypeInfo* componentType = nullptr;
    if (value.IsString()) {
        // A plain string is short for {"asset": path}.
        assetPath = value.AsString();
    } else if (value.IsObject()) {
        bool bad = false;
        value.ForEachMember([&](const std::string& key, JsonView v) {
            if (bad) return;
            if (key == "asset" && v.IsString()) {
                assetPath = v.AsString();
            } else if (key == "object" && v.IsString()) {
                objectPath = v.AsString();
                hasObject = true;
            } else if (key == "component" && v.IsString()) {
                componentType = TypeRegistry::Find(v.AsString());
                // Fail returns false, so the negation sets bad, which makes the visitor skip the
                // members that remain.
                if (!componentType) bad = !Fail("unknown type \"" + v.AsString() + "\"");
            } else {
                bad = !Fail("a reference takes \"asset\", \"object\" and \"component\" (strings), not \"" +
                            key + "\"");
            }
        });
        if (bad) return false;
        // A component type alone does not say where to look, so {"component": "T"} is refused.
        if (assetPath.empty() && !hasObject) return Fail("a reference needs \"asset\" or \"object\"");
    } else {
        return Fail(std::string("wrong value type: expected a reference, got ") + value.KindName());
    }

    Object* target = nullptr;
    if (!assetPath.empty()) {
        std::string error;
        // A component is looked for on the template's root (or the named object inside it).
        bool inTemplate = hasObject || componentType || wanted.IsA(Component::StaticType());
        target =
            AssetDatabase::TryLoadAsset(assetPath, inTemplate ? GameObject::StaticType() : wanted, error);
        if (!target) return Fail("missing reference: " + error);
        if (hasObject) {
            // The cast relies on the load above: hasObject makes inTemplate true, so a GameObject
            // was asked for.
            GameObject* inside = static_cast<GameObject*>(target)->Find(objectPath);
            if (!inside) return Fail("missing reference: no object '" + objectPath + "' in " + assetPath);
            target = inside;
        }
    } else {
        GameObject* found = findObject ? findObject(objectPath) : nullptr;
        if (!found) return Fail("missing reference: no object '" + objectPath + "'");
        target = found;
    }

    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (wanted.IsA(GameObject::StaticType()) && !componentType) {
            result = go;
            return true;
        }
        const TypeInfo& lookFor = componentType ? *componentType : wanted;
        Component* c = go->GetComponent(lookFor);
        // With an explicit component type the lookup ignores the wanted type, so the component
        // found must still be checked against it before it is handed out.
        if (!c || !c->GetType().IsA(wanted))
            return Fail("missing reference: '" + go->GetName() + "' has no " + lookFor.FullName());
        result = c;
        return true;
    }
    // Reached by targets that are not game objects, which have to be of the wanted type
    // themselves.
    if (!target->GetType().IsA(wanted))
        return Fail("wrong reference type: " + target->GetType().FullName() + " is not a " +
                    wanted.FullName());
    result = target;
    return true;
}

}  // namespace Engine
