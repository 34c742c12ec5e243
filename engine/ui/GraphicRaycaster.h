#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

// Put next to a Canvas: while this is enabled (and active), the canvas's raycast-target graphics
// receive touches. A graphic belongs to its nearest canvas, so a nested canvas needs its own.
class GraphicRaycaster : public Behaviour {
    ENGINE_OBJECT(GraphicRaycaster, Behaviour)
};

}  // namespace Engine
