/*
 * Walks from this class towards the root, so a derived field hides its base's namesake.
 */
#include "engine/reflect/TypeInfo.h"

namespace Engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (auto& f : t->_fields)
            if (f->Name() == name) return f.get();
    return nullptr;
}

}  // namespace Engine
