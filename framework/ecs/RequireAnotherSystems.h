#pragma once

#include <utility>
#include <vector>

#include "engine/reflect/TypeAttribute.h"
#include "engine/reflect/TypeInfo.h"

namespace Ambrel::Core::ECS {

// Class declaration: system classes this system needs. Checked once, in the registration step
// of the frame in which the system first becomes active (by then every object of its scene has
// been created and cataloged); each class missing from the catalog is logged by the system.
// ENGINE_REGISTER(ESShotDamage, t) { t.Declare(RequireAnotherSystems::Of<ESHealth>()); }
class RequireAnotherSystems : public Engine::TypeAttribute {
public:
    explicit RequireAnotherSystems(std::vector<const Engine::TypeInfo*> requiredSystems)
        : RequiredSystems(std::move(requiredSystems)) {}
    template <class... S>
    static RequireAnotherSystems Of() {
        return RequireAnotherSystems({&S::StaticType()...});
    }
    std::vector<const Engine::TypeInfo*> RequiredSystems;
};

}  // namespace Ambrel::Core::ECS
