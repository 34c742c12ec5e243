#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Tarnwick::Components {

// Fills the slot marks of a merge board with heroes, for showcase scenes and benchmarks: at start,
// one instance of HeroTemplate stands on each child of Slots (in child order) whose entry in
// Levels is 0 or more, facing the camera, with CHero.Level set to that entry and CHero.OrderID to
// the slot's index. Slots beyond Levels stay empty. The hero views then dress them as any hero.
class MergeBoardShowcase : public Engine::Behaviour {
    ENGINE_OBJECT(MergeBoardShowcase, Engine::Behaviour)
public:
    Engine::Ref<Engine::GameObject> HeroTemplate;
    Engine::Ref<Engine::Transform> Slots;
    std::vector<int32_t> Levels;

    // Places the heroes now (again: more heroes); returns how many were placed.
    int Fill();

protected:
    void Start() override { Fill(); }
};

}  // namespace Tarnwick::Components
