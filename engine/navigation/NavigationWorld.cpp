/*
 * Keeps one world per application run and moves its agents over the surfaces' meshes each frame.
 * Update builds pending surfaces, joins agents that are off the mesh, follows objects moved from
 * outside, caps speeds for braking, steps each crowd and writes the results back to the
 * transforms. An agent is on a mesh exactly while its _data is set, and Join and Leave keep that
 * in step with its crowd index. Surfaces own the mesh data, so agents must leave before it is
 * replaced.
 */
#include "engine/navigation/NavigationWorld.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"

namespace Engine {

namespace {

constexpr float ARRIVAL_EPSILON = 0.05f;
constexpr float MOVED_EPSILON = 1e-3f;
constexpr float MIN_BRAKING_SPEED = 0.25f;  // so that braking agents still arrive

std::unique_ptr<NavigationWorld>& Slot() {
    static std::unique_ptr<NavigationWorld> world;
    return world;
}

Vector3 ToVec(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}

}  // namespace

// Drops a world left over from an earlier run before answering, and never creates one.
NavigationWorld* NavigationWorld::Find() {
    auto& slot = Slot();
    if (slot && slot->_runId != Application::CurrentRunId()) slot.reset();
    return slot.get();
}

NavigationWorld* NavigationWorld::Get() {
    if (NavigationWorld* w = Find()) return w;
    Application* app = Application::Current();
    if (!app || app->IsShutDown()) return nullptr;
    Slot().reset(new NavigationWorld());
    NavigationWorld* w = Slot().get();
    int runId = app->RunId();
    w->_runId = runId;
    app->AddHook(FramePhase::Update, [w] { w->Update(Time::DeltaTime()); });
    // Captures the run id instead of the pointer, so a listener from an old run cannot destroy the
    // world of a newer one.
    app->AddShutdownListener([runId] {
        auto& slot = Slot();
        if (slot && slot->_runId == runId) slot.reset();
    });
    return w;
}

// Clears the links in agents that outlive the world; with _registered false, AddAgent accepts them
// again.
NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* a : _agents) {
        a->_data = nullptr;
        a->_crowdIndex = -1;
        a->_registered = false;
    }
}

void NavigationWorld::AddSurface(NavMeshSurface& surface) {
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end())
        _surfaces.push_back(&surface);
}

void NavigationWorld::RemoveSurface(NavMeshSurface& surface) {
    SurfaceChanging(surface);
    std::erase(_surfaces, &surface);
}

// The agents stay in _agents, so Update lets them join again once a mesh is there.
void NavigationWorld::SurfaceChanging(NavMeshSurface& surface) {
    NavMeshData* data = surface._data.get();
    if (!data) return;
    for (NavMeshAgent* a : _agents)
        if (a->_data == data) Leave(*a);
}

void NavigationWorld::EnsureBuilt() {
    for (size_t i = 0; i < _surfaces.size(); ++i)
        if (_surfaces[i]->_pending) _surfaces[i]->BuildNavMesh();
}

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
    if (agent._registered) return;
    agent._registered = true;
    _agents.push_back(&agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
    if (!agent._registered) return;
    Leave(agent);
    agent._registered = false;
    std::erase(_agents, &agent);
}

// Puts the agent on the mesh whose nearest point is closest; on a tie the surface added first
// wins. Update passes false for build because it has just built everything pending.
bool NavigationWorld::Join(NavMeshAgent& agent, bool build) {
    if (agent._data) return true;
    if (build) EnsureBuilt();
    Vector3 position = agent.GetTransform().GetPosition();
    // A radius of 0.5 searches 1 m to each side, a radius of 0.8 searches 1.6 m.
    float reach = std::max(1.0f, 2.0f * agent._radius);
    Vector3 extents(reach, agent._height, reach);
    NavMeshData* best = nullptr;
    Vector3 bestPoint{0.0f};
    float bestDistance = 0;
    for (NavMeshSurface* surface : _surfaces) {
        NavMeshData* data = surface->_data.get();
        if (!data) continue;
        Vector3 nearest;
        if (!data->FindNearestPoly(position, extents, -1, &nearest)) continue;
        float d = glm::length(nearest - position);
        if (!best || d < bestDistance) {
            best = data;
            bestPoint = nearest;
            bestDistance = d;
        }
    }
    if (!best) return false;
    dtCrowdAgentParams p{};
    p.radius = std::min(agent._radius, NavMeshData::MAX_AGENT_RADIUS);
    p.height = agent._height;
    p.maxAcceleration = agent._acceleration;
    p.maxSpeed = agent._speed;
    // The lower limit keeps very thin agents aware of their surroundings. Radius 0.5 gives a range
    // of 6 m here and 15 m below.
    p.collisionQueryRange = std::max(agent._radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(agent._radius, 0.1f) * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    p.userData = &agent;
    int index = best->Crowd().addAgent(&bestPoint.x, &p);
    if (index < 0) return false;  // the crowd is full
    agent._data = best;
    agent._crowdIndex = index;
    // Read back from the crowd because it places the agent on the mesh itself. Storing the same
    // point in _lastWritten keeps the next Update from taking this write for a move from outside.
    Vector3 placed = ToVec(best->Crowd().getAgent(index)->npos);
    agent.GetTransform().SetPosition(placed);
    agent._lastWritten = placed;
    return true;
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
    if (!agent._data) return;
    agent._data->Crowd().removeAgent(agent._crowdIndex);
    agent._data = nullptr;
    agent._crowdIndex = -1;
}

void NavigationWorld::Update(float dt) {
    EnsureBuilt();
    // Agents whose object was moved by someone else follow it; agents off the mesh try again.
    for (size_t i = 0; i < _agents.size(); ++i) {
        NavMeshAgent& a = *_agents[i];
        if (!a._data) {
            Join(a, false);
            continue;
        }
        Vector3 p = a.GetTransform().GetPosition();
        if (glm::length(p - a._lastWritten) > MOVED_EPSILON) a.Place(p, true);
    }
    // Joining and outside moves above are handled even when time stands still. NaN stops here too.
    if (!(dt > 0.0f)) return;
    // Braking: the crowd only slows down in the last 2 × radius, too late for fast agents. Cap
    // each agent's speed so that its acceleration can still stop it at the stopping distance.
    for (NavMeshAgent* a : _agents) {
        if (!a->_data || !a->HasPath()) continue;
        dtCrowd& crowd = a->_data->Crowd();
        const dtCrowdAgent* ag = crowd.getAgent(a->_crowdIndex);
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        // Stored before the crowd moves, and ahead of the acceleration check, because the arrival
        // test below needs it for each agent with a valid target.
        a->_lastRemaining = a->GetRemainingDistance();
        if (a->_acceleration <= 0) continue;
        // The cap is the speed v with v² = 2 × acceleration × distance left. With acceleration 8,
        // 1.5 m remaining and a stopping distance of 0.5, left is 1 and the cap 4; at 0.25 left it
        // is 2.
        float left = std::max(0.0f, a->_lastRemaining - a->_stoppingDistance);
        float cap =
            std::min(a->_speed, std::max(std::sqrt(2.0f * a->_acceleration * left), MIN_BRAKING_SPEED));
        if (cap != ag->params.maxSpeed) {
            dtCrowdAgentParams p = ag->params;
            p.maxSpeed = cap;
            crowd.updateAgentParameters(a->_crowdIndex, &p);
        }
    }
    // Steps each crowd once per frame, however many agents it holds.
    for (NavMeshSurface* surface : _surfaces)
        if (NavMeshData* data = surface->_data.get()) data->Crowd().update(dt, nullptr);
    for (size_t i = 0; i < _agents.size(); ++i) {
        NavMeshAgent& a = *_agents[i];
        if (!a._data) continue;
        const dtCrowdAgent* ag = a._data->Crowd().getAgent(a._crowdIndex);
        Vector3 position = ToVec(ag->npos);
        Transform& t = a.GetTransform();
        t.SetPosition(position);
        a._lastWritten = position;
        Vector3 v = ToVec(ag->vel);
        // Flattened so that agents on slopes turn without tilting.
        v.y = 0;
        if (a._updateRotation && glm::length(v) > 0.1f) {
            Quaternion target = Math::LookRotation(v);
            Quaternion current = t.GetRotation();
            // A quaternion and its negative are the same rotation, so abs picks the shorter turn;
            // min keeps rounding from pushing acos out of its range.
            float cosHalf = std::min(1.0f, std::abs(glm::dot(current, target)));
            float angle = glm::degrees(2.0f * std::acos(cosHalf));
            float step = a._angularSpeed * dt;
            // Turning 90 degrees at 120 degrees per second with dt 0.02 gives a step of 2.4, about
            // 0.027 of the way. The check also avoids dividing by an angle near zero.
            if (angle > 1e-3f) t.SetRotation(Math::Slerp(current, target, std::min(1.0f, step / angle)));
        }
        // Only agents that could have covered what was left this frame need the path walked.
        float stopAt = std::max(a._stoppingDistance, ARRIVAL_EPSILON);
        // With stopAt 0.05, speed 3.5 and dt 0.02, the limit is 0.22 m.
        bool near = a._lastRemaining <= stopAt + a._speed * dt + 0.1f;
        if (a._hasDestination && !a._arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID && near &&
            a.GetRemainingDistance() <= stopAt) {
            a._data->Crowd().resetMoveTarget(a._crowdIndex);
            a._arrived = true;
            a.ApplyParameters();  // the full speed again for the next destination
        }
    }
}

}  // namespace Engine
