#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/TypeAttribute.h"

namespace Ambrel::Core::ECS {

// Class declaration: tags by which the world enables, disables and awaits groups of systems.
// Tags of base classes are inherited; duplicates are dropped.
// ENGINE_REGISTER(ESBullet, t) { t.Declare(SystemTags{{"Battle"}}); }
class SystemTags : public Engine::TypeAttribute {
public:
    explicit SystemTags(std::vector<std::string> tags) : Tags(std::move(tags)) {}
    std::vector<std::string> Tags;
};

}  // namespace Ambrel::Core::ECS
