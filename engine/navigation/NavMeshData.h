#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

struct dtCrowdAgentParams;
class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Engine {

// One built navigation mesh in world space with its query object and its crowd (the agents
// moving on it). Made by NavMeshSurface; used by NavMesh, NavMeshAgent and the navigation world.
//
// Every polygon built from geometry is in area 0 ("Walkable"); area masks select polygons by
// the bit 1 << area.
//
// Builds are cached process-wide by the geometry and settings (the 16 latest): building the
// same level at the same place again loads the cached build instead of voxelising anew.
class NavMeshData {
public:
    ~NavMeshData();

    // Builds from world-space triangles (three indices each). Faces whose (b − a) × (c − a)
    // points up, and no steeper than the slope, are walkable. Returns nullptr (with a logged
    // error naming `owner`) when nothing walkable comes out. `fromCache` tells whether the
    // cached build was used.
    static std::shared_ptr<NavMeshData> Build(const std::vector<Vector3>& vertices,
                                              const std::vector<int>& indices,
                                              const NavMeshBuildSettings& settings,
                                              bool* fromCache = nullptr);
    // Forgets every cached build.
    static void ClearCache();

    const NavMeshBuildSettings& Settings() const { return _settings; }
    int PolygonCount() const;

    // The nearest mesh point within `maxDistance` (straight-line) of `source` on polygons of the
    // area mask.
    bool SamplePosition(Vector3 source, float maxDistance, int areaMask, NavMeshHit& hit) const;
    // The polygon nearest to `point` within the half-extents; 0 when none.
    uint64_t FindNearestPoly(Vector3 point, Vector3 halfExtents, int areaMask, Vector3* nearest) const;
    bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) const;

    // Crowd side (NavMeshAgent through the navigation world).
    dtCrowd& Crowd() { return *_crowd; }
    dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter(int areaMask) const;
    static constexpr int MAX_AGENTS = 512;
    static constexpr float MAX_AGENT_RADIUS = 4.0f;

    struct Impl;

private:
    NavMeshData() = default;
    NavMeshBuildSettings _settings;
    std::unique_ptr<Impl> _impl;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
};

}  // namespace Engine
