/*
 * Switches both models together, working on copies of the two references.
 */
#include "game/components/HeroPartsLinks.h"

void HeroPartsLinks::SetState(bool active) const {
    for (const auto& model : {BodyModel, HeadModel})
        if (Engine::GameObject* go = model.Get()) go->SetActive(active);
}
