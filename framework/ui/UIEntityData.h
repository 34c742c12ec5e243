#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/StructTraits.h"

namespace Ambrel::Core::UI {

// One UI entity the UI manager creates: its template, and whether it is made in the first batch.
struct UIEntityData {
    Engine::Ref<Engine::GameObject> Template;  // entries without one are ignored
    bool LoadAtStartUp = false;
    template <class V>
    void Fields(V&& v) {
        v("Template", Template);
        v("LoadAtStartUp", LoadAtStartUp);
    }
};

}  // namespace Ambrel::Core::UI
