#pragma once

namespace Engine {

// How a navigation mesh is built from level geometry. Lengths in metres, slope in degrees. The
// walkable surface keeps `agentRadius` away from walls; ledges up to `agentClimb` are stepped
// over; places with less headroom than `agentHeight` are left out. Cells are the voxel size of
// the build: smaller is more exact and slower.
//
// keepLargestArea: only the largest connected walkable area stays on the mesh. The flat tops of
// crates, rocks and blocks, and any floor walled off from the rest, come out of a level build as
// islands of their own; agents and position queries would otherwise land on them.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    bool keepLargestArea = false;

    // Authored as {"agentRadius": 0.5, ...}; absent keys keep their defaults.
    template <class V>
    void Fields(V&& v) {
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("agentClimb", agentClimb);
        v("agentSlope", agentSlope);
        v("cellSize", cellSize);
        v("cellHeight", cellHeight);
        v("keepLargestArea", keepLargestArea);
    }
};

}  // namespace Engine
