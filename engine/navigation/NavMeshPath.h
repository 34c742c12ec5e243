#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

enum class NavMeshPathStatus {
    PathComplete,  // ends at the target
    PathPartial,   // the target is not reachable; ends at the nearest reachable point
    PathInvalid    // no start or target on the mesh
};

// A computed path: the corners of the straight path from start to end.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    float Length() const;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

}  // namespace Engine
