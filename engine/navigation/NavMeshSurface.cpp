/*
 * Collects collider triangles below one object and builds a navigation mesh from them on demand.
 * Enabling only registers the surface and sets a pending flag; GetData or the navigation world
 * then runs BuildNavMesh. The flag is cleared before building, so a failed build is not repeated
 * every frame.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/StructTraits.h"

namespace Engine {

ENGINE_REGISTER(NavMeshSurface, t) {
    t.Field("settings", &NavMeshSurface::_settings);
    t.Field("layers", &NavMeshSurface::_layers);
}

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::SetSettings(const NavMeshBuildSettings& settings) {
    _settings = settings;
    if (_data) _pending = true;
}

void NavMeshSurface::OnEnable() {
    _pending = true;
    if (NavigationWorld* world = NavigationWorld::Get()) world->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    // Must come before the reset, because the world finds the agents to detach by comparing with
    // _data. Find is used so that no world is created just to leave it.
    if (NavigationWorld* world = NavigationWorld::Find()) world->RemoveSurface(*this);
    _data.reset();
    _pending = false;
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<Collider*> colliders;
    GetGameObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        if (c->IsTrigger() || !c->IsEnabled() || !c->GetGameObject().IsActiveInHierarchy()) continue;
        if (!_layers.Contains(c->GetLayer()) || c->GetComponentInParent<Rigidbody>()) continue;
        c->AppendWorldTriangles(vertices, indices);
    }
    _pending = false;
    NavigationWorld* world = NavigationWorld::Find();
    // Agents leave the old crowd while it still exists; the assignment below may destroy it.
    if (world) world->SurfaceChanging(*this);
    bool cached = false;
    _data = NavMeshData::Build(vertices, indices, _settings, &cached);
    _lastBuildCached = _data && cached;
    return _data != nullptr;
}

NavMeshData* NavMeshSurface::GetData() {
    if (_pending) BuildNavMesh();
    return _data.get();
}

}  // namespace Engine
