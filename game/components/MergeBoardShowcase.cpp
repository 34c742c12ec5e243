/*
 * Places heroes on the slot marks by instantiating the template under this object and giving each
 * its slot index and level. Fill keeps no record of what it placed.
 */
#include "game/components/MergeBoardShowcase.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "game/components/CHero.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(MergeBoardShowcase, t) {
    t.Field("HeroTemplate", &MergeBoardShowcase::HeroTemplate)
        .Field("Slots", &MergeBoardShowcase::Slots)
        .Field("Levels", &MergeBoardShowcase::Levels);
}

int MergeBoardShowcase::Fill() {
    Engine::GameObject* original = HeroTemplate.Get();
    Engine::Transform* slots = Slots.Get();
    if (!original || !slots) return 0;
    int placed = 0;
    // The shorter list decides: 16 slots with 10 levels fill at most 10.
    int n = std::min(slots->ChildCount(), int(Levels.size()));
    for (int i = 0; i < n; ++i) {
        if (Levels[size_t(i)] < 0) continue;
        Engine::Vector3 at = slots->GetChild(i)->GetPosition();
        at.y = 0.0f;
        // Facing the camera, each a little turned, as heroes on the board stand after a turn.
        float yaw = 180.0f + float((i * 37) % 41 - 20);
        // The yaw stays within 160 to 200 degrees and repeats on each run: slot 1 gives 37 - 20,
        // so 197.
        Engine::GameObject* hero =
            Engine::Object::Instantiate(*original, at, Engine::Math::Euler({0, yaw, 0}), &GetTransform());
        // An instance without a CHero still counts as placed.
        if (CHero* h = hero->GetComponent<CHero>()) {
            h->OrderID = i;
            h->Level.SetValue(Levels[size_t(i)]);
        }
        ++placed;
    }
    return placed;
}

}  // namespace Tarnwick::Components
