#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

// Result of a navigation mesh query.
struct NavMeshHit {
    bool hit = false;
    Vector3 position{0.0f};  // the point on the mesh
    float distance = 0.0f;   // from the query point
    int mask = 0;            // area bit of the polygon found (1 << area)
};

}  // namespace Engine
