#pragma once

#include <utility>
#include <vector>

#include "engine/reflect/TypeAttribute.h"
#include "engine/reflect/TypeInfo.h"

namespace Ambrel::Core::ECS {

// Class declaration: component classes an entity must have enabled to enter the system, in the
// order given. Declarations of base classes add to the filter.
// ENGINE_REGISTER(ESHealth, t) { t.Declare(OnEntitiesWithComponents::Of<CHealth>()); }
class OnEntitiesWithComponents : public Engine::TypeAttribute {
public:
    explicit OnEntitiesWithComponents(std::vector<const Engine::TypeInfo*> requiredComponents)
        : RequiredComponents(std::move(requiredComponents)) {}
    template <class... C>
    static OnEntitiesWithComponents Of() {
        return OnEntitiesWithComponents({&C::StaticType()...});
    }
    std::vector<const Engine::TypeInfo*> RequiredComponents;
};

}  // namespace Ambrel::Core::ECS
