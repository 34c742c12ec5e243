/*
 * Answers navigation queries by asking the mesh of each surface in the running world. Both queries
 * let the world build what is pending first, and skip surfaces without data.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"

namespace Engine {

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavigationWorld* world = NavigationWorld::Find();
    if (!world) return false;
    world->EnsureBuilt();
    for (NavMeshSurface* surface : world->Surfaces()) {
        NavMeshData* data = surface->GetData();
        NavMeshHit candidate;
        // The strict comparison keeps the earlier surface's hit on a tie.
        if (data && data->SamplePosition(source, maxDistance, areaMask, candidate) &&
            (!hit.hit || candidate.distance < hit.distance))
            hit = candidate;
    }
    return hit.hit;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    path.Clear();
    NavigationWorld* world = NavigationWorld::Find();
    if (!world) return false;
    world->EnsureBuilt();
    // The first surface that yields a path wins; later ones are not compared for a shorter route.
    for (NavMeshSurface* surface : world->Surfaces())
        if (NavMeshData* data = surface->GetData();
            data && data->CalculatePath(source, target, areaMask, path))
            return true;
    return false;
}

// Names must match exactly, including case. Check for -1 before shifting the result into a mask.
int NavMesh::GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return 0;
    if (name == "Not Walkable") return 1;
    if (name == "Jump") return 2;
    return -1;
}

}  // namespace Engine
