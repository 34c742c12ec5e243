#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class NavMeshData;

// The navigation mesh of a level, built from the level's static geometry: the enabled,
// non-trigger colliders on this object and its active children that belong to no rigid body
// (boxes and meshes; spheres and capsules add nothing), on the layers of `layers`.
//
// Enabling the surface registers it; the mesh is built at the first navigation query or agent
// update after that (so a level instantiated in one call has all its colliders enabled first),
// in world space where the level then stands. Building the same geometry again (the level
// re-instantiated at the same place) takes the cached build. Moving the level afterwards does not
// move the mesh; call BuildNavMesh() again. Disabling the surface takes its mesh away, and agents
// on it leave it.
class NavMeshSurface : public Behaviour {
    ENGINE_OBJECT(NavMeshSurface, Behaviour)
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    const NavMeshBuildSettings& GetSettings() const { return _settings; }
    void SetSettings(const NavMeshBuildSettings& settings);
    LayerMask GetLayers() const { return _layers; }
    void SetLayers(LayerMask layers) { _layers = layers; }

    // Builds now from the current geometry (agents on the old mesh leave it and rejoin).
    // False, with a logged error, when there is no walkable geometry.
    bool BuildNavMesh();
    // The built mesh, building it first when pending; nullptr when the build failed.
    NavMeshData* GetData();
    bool IsBuilt() const { return _data != nullptr; }
    // Whether the last build came from the cache.
    bool LastBuildWasCached() const { return _lastBuildCached; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavMeshBuildSettings _settings;
    LayerMask _layers = LayerMask::Everything();
    std::shared_ptr<NavMeshData> _data;
    bool _pending = false;
    bool _lastBuildCached = false;
};

}  // namespace Engine
