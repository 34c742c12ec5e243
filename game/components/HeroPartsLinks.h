#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/StructTraits.h"

// The models of one hero type inside a hero object: its body and its head. A hero object carries
// the models of every type; the hero's view shows one type's pair and hides the others.
struct HeroPartsLinks {
    Engine::Ref<Engine::GameObject> BodyModel;
    Engine::Ref<Engine::GameObject> HeadModel;

    // Activates or deactivates both models; a model that is not set (or already destroyed) is skipped.
    void SetState(bool active) const;

    template <class V>
    void Fields(V&& v) {
        v("BodyModel", BodyModel);
        v("HeadModel", HeadModel);
    }
};
