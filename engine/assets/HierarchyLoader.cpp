/*
 * Builds detached object trees from JSON in two passes over one shared LoadContext. Build creates
 * an object, either new or cloned from a template, applies its own keys, attaches its components
 * and recurses into its children, queueing each created component with its JSON. ReadFields then
 * fills the queued components, so it must follow the last Build, and the JSON document must live
 * until it returns. Both passes keep the context's object path and field current, since errors are
 * reported from them.
 */
#include "engine/assets/HierarchyLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectCloner.h"
#include "engine/core/Transform.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

// Reads the keys that belong to the object itself, for new objects and template instances alike.
// Values go straight into the members; keys that are absent leave the present value, which for an
// instance is the one cloned from the template.
bool HierarchyLoader::ReadObjectKeys(GameObject& go, JsonView json, bool fromTemplate) {
    bool ok = true;
    json.ForEachMember([&](const std::string& key, JsonView v) {
        if (!ok) return;
        _context.SetField(key);
        if (key == "name") {
            std::string name;
            if ((ok = FieldTraits<std::string>::Read(name, v, _context))) go.SetName(std::move(name));
        } else if (key == "active") {
            bool active = true;
            if ((ok = FieldTraits<bool>::Read(active, v, _context))) go._activeSelf = active;
        } else if (key == "layer") {
            int layer = 0;
            ok = FieldTraits<int>::Read(layer, v, _context);
            // Both ends are valid: 0 and 31 pass, -1 and 32 fail.
            if (ok && (layer < 0 || layer > 31))
                ok = _context.Fail("layer " + std::to_string(layer) + " is outside 0..31");
            if (ok) go._layer = layer;
        } else if (key == "position") {
            Vector3 p;
            if ((ok = FieldTraits<Vector3>::Read(p, v, _context))) go.GetTransform()._localPosition = p;
        } else if (key == "rotation") {
            Quaternion q;
            if ((ok = FieldTraits<Quaternion>::Read(q, v, _context))) go.GetTransform()._localRotation = q;
        } else if (key == "scale") {
            Vector3 s;
            if ((ok = FieldTraits<Vector3>::Read(s, v, _context))) go.GetTransform()._localScale = s;
        } else if (key == "components" || key == "children") {
            // For a new object these keys are accepted here and handled by Build afterwards.
            if (fromTemplate) ok = _context.Fail("a template instance can't add \"" + key + "\"");
        } else if (key != "template") {
            ok = _context.Fail("unknown field");
        }
    });
    // Cleared so that a later error isn't reported under the last key read here.
    _context.SetField({});
    return ok;
}

// Returns none with the error left in the context. The partial tree is freed then, but its queue
// entries remain, so the caller must give up without calling ReadFields.
std::unique_ptr<GameObject> HierarchyLoader::Build(JsonView json, const std::string& parentPath) {
    if (!json.IsObject()) {
        _context.SetField({});
        Detail::FailKind(_context, "an object", json);
        return nullptr;
    }
    // Looked up ahead of the other keys because errors need the path: a child "Arm" of "Hero"
    // reports as "Hero/Arm".
    JsonView nameJson = json.Find("name");
    std::string name = nameJson.IsString() ? nameJson.AsString() : "GameObject";
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    _context.SetObjectPath(path);

    std::unique_ptr<GameObject> go;
    JsonView templateJson = json.Find("template");
    if (!templateJson.IsAbsent()) {
        _context.SetField("template");
        if (!templateJson.IsString()) {
            Detail::FailKind(_context, "a template path", templateJson);
            return nullptr;
        }
        std::string error;
        auto* source = static_cast<GameObject*>(
            AssetDatabase::TryLoadAsset(templateJson.AsString(), GameObject::StaticType(), error));
        if (!source) {
            _context.Fail("missing reference: " + error);
            return nullptr;
        }
        // The loaded template is shared by all its users, so the instance is a clone and the
        // source stays unchanged.
        go = ObjectCloner::Clone(*source);
        // The template root's own position and rotation are dropped, so an instance sits at its
        // parent's origin unless its keys place it. The scale is kept from the template.
        go->GetTransform()._localPosition = Vector3(0);
        go->GetTransform()._localRotation = Quaternion(1, 0, 0, 0);
        if (!ReadObjectKeys(*go, json, true)) return nullptr;
        return go;
    }

    go = std::make_unique<GameObject>(name);
    // Must come before the components: a replacement transform below copies the position, rotation
    // and scale read here.
    if (!ReadObjectKeys(*go, json, false)) return nullptr;

    JsonView components = json.Find("components");
    if (!components.IsAbsent()) {
        if (!components.IsArray()) {
            _context.SetField("components");
            Detail::FailKind(_context, "an array", components);
            return nullptr;
        }
        bool transformGiven = false;
        for (size_t i = 0; i < components.Size(); ++i) {
            JsonView cj = components[i];
            _context.SetObjectPath(path);
            _context.SetField("components[" + std::to_string(i) + "]");
            if (!cj.IsObject()) {
                Detail::FailKind(_context, "an object", cj);
                return nullptr;
            }
            JsonView typeJson = cj.Find("type");
            _context.SetField("components[" + std::to_string(i) + "].type");
            if (!typeJson.IsString()) {
                Detail::FailKind(_context, "a type name", typeJson);
                return nullptr;
            }
            const TypeInfo* type = TypeRegistry::Find(typeJson.AsString());
            if (!type) {
                _context.Fail("unknown type \"" + typeJson.AsString() + "\"");
                return nullptr;
            }
            if (!type->IsA(Component::StaticType()) || type->IsAbstract()) {
                _context.Fail("\"" + type->FullName() + "\" is not a component that can be created");
                return nullptr;
            }
            bool isTransform = type->IsA(Transform::StaticType());
            if (isTransform && transformGiven) {
                _context.Fail("a second transform component (\"" + type->FullName() +
                              "\"); an object has exactly one");
                return nullptr;
            }
            transformGiven = transformGiven || isTransform;
            std::unique_ptr<Component> c(static_cast<Component*>(type->Create()));
            Component* raw = c.get();
            c->SetName(go->GetName());
            // The object already has a transform from its construction, so a listed one replaces
            // it in slot 0 instead of being attached. AttachComponent is bypassed, which is why
            // the owner is set by hand.
            if (isTransform) {
                auto* t = static_cast<Transform*>(raw);
                Transform* old = go->_transform;
                t->_localPosition = old->_localPosition;
                t->_localRotation = old->_localRotation;
                t->_localScale = old->_localScale;
                t->_gameObject = go.get();
                // Marked before the next line, whose assignment deletes the old transform; `old`
                // must not be used after that.
                old->MarkDestroyed();
                go->_components[0] = std::move(c);
                go->_transform = t;
            } else {
                go->AttachComponent(std::move(c));
            }
            // The raw pointer stays valid because the object owns the component on the heap, and
            // moving the object's unique_ptr into a parent or list doesn't move it.
            _pending.push_back({raw, cj, path});
        }
    }

    JsonView children = json.Find("children");
    if (!children.IsAbsent()) {
        if (!children.IsArray()) {
            _context.SetObjectPath(path);
            _context.SetField("children");
            Detail::FailKind(_context, "an array", children);
            return nullptr;
        }
        for (size_t i = 0; i < children.Size(); ++i) {
            // A parent's components are queued before its children's, so ReadFields fills them in
            // that order.
            auto child = Build(children[i], path);
            if (!child) return nullptr;
            child->_parent = go.get();
            go->_children.push_back(std::move(child));
        }
    }
    return go;
}

// Call once per loader: the queue isn't emptied, so a second call would read every field again.
// Stops at the first component that fails.
bool HierarchyLoader::ReadFields() {
    for (auto& p : _pending) {
        _context.SetObjectPath(p.path);
        const TypeInfo& type = p.component->GetType();
        bool ok = true;
        p.json.ForEachMember([&](const std::string& key, JsonView v) {
            if (!ok || key == "type") return;
            // The type name goes in front because one object can hold several components with
            // equal field names.
            _context.SetField(type.Name() + "." + key);
            // Stored in the component base itself, so it is read directly instead of through the
            // type's field table.
            if (key == "enabled") {
                bool enabled = true;
                if ((ok = FieldTraits<bool>::Read(enabled, v, _context))) p.component->_enabled = enabled;
                return;
            }
            const FieldInfo* field = type.FindField(key);
            if (!field) {
                ok = _context.Fail("unknown field");
                return;
            }
            ok = field->Load(*p.component, v, _context);
        });
        if (!ok) return false;
    }
    _context.SetField({});
    return true;
}

}  // namespace Engine
