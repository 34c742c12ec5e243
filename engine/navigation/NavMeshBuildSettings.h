#pragma once

namespace Engine {

// How a navigation mesh is built from level geometry. Lengths in metres, slope in degrees. The
// walkable surface keeps `agentRadius` away from walls; ledges up to `agentClimb` are stepped
// over; places with less headroom than `agentHeight` are left out. Cells are the voxel size of
// the build: smaller is more exact and slower.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;

    // Authored as {"agentRadius": 0.5, ...}; absent keys keep their defaults.
    template <class V>
    void Fields(V&& v) {
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("agentClimb", agentClimb);
        v("agentSlope", agentSlope);
        v("cellSize", cellSize);
        v("cellHeight", cellHeight);
    }
};

}  // namespace Engine
