/*
 * Switches both weapon models together, skipping a reference that yields null.
 */
#include "game/components/WeaponLinks.h"

void WeaponLinks::SetState(bool active) const {
    for (const auto& model : {WeaponModel1, WeaponModel2})
        if (Engine::GameObject* go = model.Get()) go->SetActive(active);
}
