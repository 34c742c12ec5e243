#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/MathTypes.h"
#include "engine/reactive/Subject.h"

namespace Tarnwick::Components {

// The drag source of a merge hero: sits beside the hero's drag collider, and the camera manager's
// touch relay fires its streams for the finger that began on that collider. Each value is the
// touch position in screen pixels (origin lower left) with z = 0. Per finger: OnBeginDrag once
// (in the frame the touch began), OnDrag in every frame it moved, OnEndDrag
// once when it lifts or is cancelled. Not an ECS component.
class Draggable : public Engine::Behaviour {
    ENGINE_OBJECT(Draggable, Engine::Behaviour)
public:
    Engine::Subject<Engine::Vector3> OnBeginDrag;
    Engine::Subject<Engine::Vector3> OnDrag;
    Engine::Subject<Engine::Vector3> OnEndDrag;
};

}  // namespace Tarnwick::Components
