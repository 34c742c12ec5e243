#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/JsonView.h"

namespace Engine {

class Component;
class GameObject;
class LoadContext;

// Builds object trees from authored JSON in two passes: first every object and component is
// created (so references may point forwards), then the components' fields are read. Nothing is
// attached or activated. On failure the context holds the one error and the trees are discarded.
//
// Object:    {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//             "components": [...], "children": [...]}  or  {"template": path, overrides...}
// Component: {"type": "Full.Type.Name", "enabled": bool, ...fields}
// An object takes at most one transform component (Engine.Transform or a derived one, which
// replaces the built-in transform); a second is refused.
class HierarchyLoader {
public:
    explicit HierarchyLoader(LoadContext& context) : _context(context) {}

    std::unique_ptr<GameObject> Build(JsonView json, const std::string& parentPath);
    bool ReadFields();

private:
    struct Pending {
        Component* component;
        JsonView json;
        std::string path;
    };
    bool ReadObjectKeys(GameObject& go, JsonView json, bool fromTemplate);
    LoadContext& _context;
    std::vector<Pending> _pending;
};

}  // namespace Engine
