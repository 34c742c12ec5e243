#pragma once

#include "engine/core/Behaviour.h"

namespace Tarnwick::Utilities {

// A marker on a template's root for tools that pick whole models rather than their parts; it has
// no behaviour.
class SelectionBase : public Engine::Behaviour {
    ENGINE_OBJECT(SelectionBase, Engine::Behaviour)
public:
    SelectionBase() = default;
};

}  // namespace Tarnwick::Utilities
