#pragma once

namespace Engine {

// Base of class-level declarations attached to a TypeInfo (system tags, execution order, …).
// Declarations are looked up by their C++ class; a derived type sees its bases' declarations
// through TypeInfo::Find unless it declares its own of the same class.
class TypeAttribute {
public:
    virtual ~TypeAttribute() = default;
};

}  // namespace Engine
