#pragma once

#include <string_view>

#include "engine/core/MathTypes.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace Engine {

// Queries on the navigation meshes of the running Application (every enabled NavMeshSurface).
// A surface enabled since the last query is built (or taken from the build cache) first.
// Without a surface, or without an Application, nothing is found.
//
// Areas: built polygons are all "Walkable" (area 0); "Not Walkable" (1) and "Jump" (2) exist as
// names only. Masks select areas by bit: ALL_AREAS, or 1 << area.
class NavMesh {
public:
    static constexpr int ALL_AREAS = -1;
    static constexpr int WALKABLE_AREA = 0;

    // The nearest mesh point within `maxDistance` of `source`, over every surface.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask = ALL_AREAS);
    // A path between the mesh points nearest to source and target (each within 1 m horizontally
    // and 2 m vertically), on the surface under the source. False when either has no mesh there;
    // an unreachable target gives a partial path that ends as near to it as the mesh allows.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
    // Area index of a name, or -1.
    static int GetAreaFromName(std::string_view name);
};

}  // namespace Engine
