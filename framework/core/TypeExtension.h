#pragma once

#include "engine/reflect/TypeInfo.h"

namespace Ambrel::Core::Extensions {

class TypeExtension {
public:
    // Whether the first class is the second or derives from it.
    static bool IsSameOrSubclassOf(const Engine::TypeInfo& potentialDescendant,
                                   const Engine::TypeInfo& potentialBase) {
        return potentialDescendant.IsA(potentialBase);
    }
};

}  // namespace Ambrel::Core::Extensions
