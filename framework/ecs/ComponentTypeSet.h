#pragma once

#include <cstdint>
#include <vector>

namespace Engine {
class TypeInfo;
}

namespace Ambrel::Core::ECS {

// An ordered set of component classes (adding a class twice keeps the first). Every set object
// has an identity of its own, never reused in the process, even by a copy: the world keys
// archetypes on the identities of a filter's two sets, not on their contents.
class ComponentTypeSet {
public:
    ComponentTypeSet();
    ComponentTypeSet(const ComponentTypeSet& other);
    ComponentTypeSet& operator=(const ComponentTypeSet& other);

    // False when the class was already in the set.
    bool Add(const Engine::TypeInfo& type);
    bool Contains(const Engine::TypeInfo& type) const;
    const std::vector<const Engine::TypeInfo*>& Types() const { return _types; }
    int Count() const { return int(_types.size()); }
    uint64_t Identity() const { return _identity; }

private:
    std::vector<const Engine::TypeInfo*> _types;
    uint64_t _identity;
};

}  // namespace Ambrel::Core::ECS
