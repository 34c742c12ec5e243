#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/StructTraits.h"

// The models of one weapon kind inside a hero object (a second model for weapons held in both
// hands; either may be absent) and the muzzle point bullets leave from.
struct WeaponLinks {
    Engine::Ref<Engine::GameObject> WeaponModel1;
    Engine::Ref<Engine::GameObject> WeaponModel2;
    Engine::Ref<Engine::Transform> BulletOrigin;

    // Activates or deactivates each model that exists; the muzzle point is left as it is.
    void SetState(bool active) const;

    template <class V>
    void Fields(V&& v) {
        v("WeaponModel1", WeaponModel1);
        v("WeaponModel2", WeaponModel2);
        v("BulletOrigin", BulletOrigin);
    }
};
