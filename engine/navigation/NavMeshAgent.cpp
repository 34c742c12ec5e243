/*
 * Ties a game object to an agent in a Detour crowd. _data and _crowdIndex together name the
 * agent's slot: while _data is null the agent is off the mesh, setters only store their values and
 * queries return zero or false. NavigationWorld's Join puts the agent on a mesh, and
 * SetDestination, ResetPath and Place then work through that mesh's crowd and query objects.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationWorld.h"

namespace Engine {

namespace {
constexpr int MAX_PATH = 512;
constexpr int MAX_CORNERS = 64;
}  // namespace

ENGINE_REGISTER(NavMeshAgent, t) {
    t.Field("speed", &NavMeshAgent::_speed);
    t.Field("angularSpeed", &NavMeshAgent::_angularSpeed);
    t.Field("acceleration", &NavMeshAgent::_acceleration);
    t.Field("radius", &NavMeshAgent::_radius);
    t.Field("height", &NavMeshAgent::_height);
    t.Field("stoppingDistance", &NavMeshAgent::_stoppingDistance);
    t.Field("updateRotation", &NavMeshAgent::_updateRotation);
}

NavMeshAgent::~NavMeshAgent() {
    // Keeps the world from being left with a pointer to a destroyed agent.
    if (_registered)
        if (NavigationWorld* world = NavigationWorld::Find()) world->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavigationWorld* world = NavigationWorld::Get()) {
        world->AddAgent(*this);
        // The result is ignored because an agent that finds no mesh yet may join later.
        world->Join(*this, false);
    }
}

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::Find()) world->RemoveAgent(*this);
    // Enabling the agent again does not resume the old route; SetDestination must be called anew.
    _hasDestination = false;
    _arrived = false;
}

void NavMeshAgent::SetSpeed(float speed) {
    // A negative speed is stored as 0.
    _speed = std::max(speed, 0.0f);
    ApplyParameters();
}
void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = std::max(acceleration, 0.0f);
    ApplyParameters();
}
void NavMeshAgent::SetRadius(float radius) {
    _radius = std::clamp(radius, 0.0f, NavMeshData::MAX_AGENT_RADIUS);
    ApplyParameters();
}
void NavMeshAgent::SetHeight(float height) {
    _height = std::max(height, 0.01f);
    ApplyParameters();
}

void NavMeshAgent::ApplyParameters() {
    if (!_data) return;
    // Edits a copy of the current parameters, so settings not named here, such as the query filter
    // type, keep their values.
    dtCrowdAgentParams p = _data->Crowd().getAgent(_crowdIndex)->params;
    // The cap is repeated because _radius is also registered as a plain field, which bypasses
    // SetRadius.
    p.radius = std::min(_radius, NavMeshData::MAX_AGENT_RADIUS);
    p.height = _height;
    p.maxAcceleration = _acceleration;
    p.maxSpeed = _speed;
    // Both ranges scale with the radius, with a floor of 0.1 so they never shrink to nothing:
    // radius 0.5 gives 6 and 15, radius 0 gives 1.2 and 3.
    p.collisionQueryRange = std::max(_radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(_radius, 0.1f) * 30.0f;
    _data->Crowd().updateAgentParameters(_crowdIndex, &p);
}

// Runs every check before touching the destination fields, so a refusal leaves the previous
// destination in force.
bool NavMeshAgent::SetDestination(Vector3 target) {
    NavigationWorld* world = NavigationWorld::Find();
    if (!world || !IsActiveAndEnabled()) return false;
    world->EnsureBuilt();
    if (!_data && !world->Join(*this, true)) return false;
    const dtCrowdAgent* ag = _data->Crowd().getAgent(_crowdIndex);
    // Radius 0.5 gives a reach of 1, radius 0.8 gives 1.6.
    float reach = std::max(1.0f, 2.0f * _radius);
    Vector3 goal;
    uint64_t goalRef = _data->FindNearestPoly(target, Vector3(reach, _height, reach), -1, &goal);
    if (!goalRef) return false;
    dtPolyRef path[MAX_PATH];
    int npath = 0;
    // Searching with the agent's own crowd filter makes this check follow the same rules as the
    // crowd's planning.
    const dtQueryFilter& filter = *_data->Crowd().getFilter(ag->params.queryFilterType);
    dtStatus status = _data->Query().findPath(ag->corridor.getFirstPoly(), dtPolyRef(goalRef), ag->npos,
                                              &goal.x, &filter, path, &npath, MAX_PATH);
    // For an unreachable goal, findPath can succeed with a partial path, so the last polygon must
    // be the goal's. A route too long for MAX_PATH polygons is refused by the same test.
    if (dtStatusFailed(status) || npath == 0 || path[npath - 1] != dtPolyRef(goalRef)) return false;
    float corners[MAX_CORNERS * 3];
    int ncorners = 0;
    _data->Query().findStraightPath(ag->npos, &goal.x, path, npath, corners, nullptr, nullptr, &ncorners,
                                    MAX_CORNERS);
    // Adds up the straight legs between corners, starting at the agent: legs of 3 and 4 give 7.
    float length = 0;
    Vector3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
    for (int i = 0; i < ncorners; ++i) {
        Vector3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        length += glm::length(c - from);
        from = c;
    }
    if (!_data->Crowd().requestMoveTarget(_crowdIndex, dtPolyRef(goalRef), &goal.x)) return false;
    _destination = goal;
    _targetRef = goalRef;
    // GetRemainingDistance returns this length until the crowd has a valid path of its own.
    _requestedRemaining = length;
    _lastRemaining = length;
    _hasDestination = true;
    _arrived = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    if (_data) _data->Crowd().resetMoveTarget(_crowdIndex);
    _hasDestination = false;
    _arrived = false;
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavigationWorld* world = NavigationWorld::Find();
    if (!world || !IsActiveAndEnabled()) return false;
    world->EnsureBuilt();
    return Place(position, false);
}

bool NavMeshAgent::Place(Vector3 position, bool keepDestination) {
    NavigationWorld* world = NavigationWorld::Find();
    if (!world) return false;
    NavMeshData* oldData = _data;
    int oldIndex = _crowdIndex;
    // Try the new place first; on failure the agent stays where it was.
    _data = nullptr;
    _crowdIndex = -1;
    GetTransform().SetPosition(position);
    _lastWritten = position;
    bool placed = world->Join(*this, false);
    if (!placed) {
        _data = oldData;
        _crowdIndex = oldIndex;
        if (oldData) {
            // The old slot was never removed, so its position is still there to put the object
            // back to.
            const float* p = oldData->Crowd().getAgent(oldIndex)->npos;
            _lastWritten = Vector3(p[0], p[1], p[2]);
            GetTransform().SetPosition(_lastWritten);
        }
        return false;
    }
    // Only now is the old slot given up; _data already refers to the new one.
    if (oldData) oldData->Crowd().removeAgent(oldIndex);
    // The new slot knows nothing of the old route, so the destination is requested again from here
    // and forgotten if it is refused.
    if (keepDestination && _hasDestination && !_arrived) {
        Vector3 target = _destination;
        if (!SetDestination(target)) _hasDestination = false;
    } else {
        _hasDestination = false;
        _arrived = false;
    }
    return true;
}

float NavMeshAgent::GetRemainingDistance() const {
    if (!_data || !_hasDestination) return 0.0f;
    const dtCrowdAgent* ag = _data->Crowd().getAgent(_crowdIndex);
    Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    // After arrival the straight distance is enough, and it need not be zero because the agent may
    // stop short.
    if (_arrived) return glm::length(_destination - pos);
    // While the crowd is still planning, the length found when the destination was set.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return _requestedRemaining;
    float corners[MAX_CORNERS * 3];
    int ncorners = 0;
    // Measures along the crowd's current corridor, so the result follows the agent as it moves.
    _data->Query().findStraightPath(ag->npos, &_destination.x, ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), corners, nullptr, nullptr, &ncorners,
                                    MAX_CORNERS);
    float length = 0;
    Vector3 from = pos;
    for (int i = 0; i < ncorners; ++i) {
        Vector3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        length += glm::length(c - from);
        from = c;
    }
    return length;
}

Vector3 NavMeshAgent::GetVelocity() const {
    if (!_data) return Vector3(0.0f);
    const float* v = _data->Crowd().getAgent(_crowdIndex)->vel;
    return Vector3(v[0], v[1], v[2]);
}

bool NavMeshAgent::IsOnNavMesh() const {
    // Having a slot is not enough: the crowd must also report the agent as walking, which excludes
    // one it holds as invalid or on an off-mesh link.
    return _data && _data->Crowd().getAgent(_crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace Engine
