/*
 * Keeps distinct component classes in insertion order and numbers each set object from one
 * process-wide counter.
 */
#include "framework/ecs/ComponentTypeSet.h"

#include <algorithm>

namespace Ambrel::Core::ECS {

namespace {
uint64_t NextIdentity() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

ComponentTypeSet::ComponentTypeSet() : _identity(NextIdentity()) {}

ComponentTypeSet::ComponentTypeSet(const ComponentTypeSet& other)
    : _types(other._types), _identity(NextIdentity()) {}

ComponentTypeSet& ComponentTypeSet::operator=(const ComponentTypeSet& other) {
    _types = other._types;  // the identity stays this object's
    return *this;
}

// Complete a set before passing it to EcsWorld::GetArchetype: the masks are built once per
// identity pair, and classes added later do not reach them.
bool ComponentTypeSet::Add(const Engine::TypeInfo& type) {
    if (Contains(type)) return false;
    _types.push_back(&type);
    return true;
}

bool ComponentTypeSet::Contains(const Engine::TypeInfo& type) const {
    return std::find(_types.begin(), _types.end(), &type) != _types.end();
}

}  // namespace Ambrel::Core::ECS
