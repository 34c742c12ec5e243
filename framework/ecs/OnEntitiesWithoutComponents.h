#pragma once

#include <utility>
#include <vector>

#include "engine/reflect/TypeAttribute.h"
#include "engine/reflect/TypeInfo.h"

namespace Ambrel::Core::ECS {

// Class declaration: component classes that keep an entity out of the system while enabled.
// ENGINE_REGISTER(ESWander, t) { t.Declare(OnEntitiesWithoutComponents::Of<CStunned>()); }
class OnEntitiesWithoutComponents : public Engine::TypeAttribute {
public:
    explicit OnEntitiesWithoutComponents(std::vector<const Engine::TypeInfo*> excludedComponents)
        : ExcludedComponents(std::move(excludedComponents)) {}
    template <class... C>
    static OnEntitiesWithoutComponents Of() {
        return OnEntitiesWithoutComponents({&C::StaticType()...});
    }
    std::vector<const Engine::TypeInfo*> ExcludedComponents;
};

}  // namespace Ambrel::Core::ECS
