#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace Engine {

class NavMeshData;

// Moves its object along the navigation mesh towards a destination, avoiding other agents (the
// crowd of the mesh it is on). Each frame (see NavigationWorld) the object's position is set to
// the agent's point on the mesh and, with updateRotation, its facing turns towards the velocity
// at `angularSpeed` degrees per second, about the vertical axis only.
//
// Placement: an enabled agent joins the mesh nearest its position (within 2 × radius, at least
// 1 m, horizontally and its height vertically) at once when a built mesh is there, otherwise at
// the next frame that finds one; until then IsOnNavMesh() is false and it does not move.
// Writing the object's position moves the agent there (as Warp, keeping the destination), so an
// object should not carry both an agent and a dynamic Rigidbody (each would move the other).
//
// Destinations: SetDestination accepts a target with mesh within the same reach, and only when
// a complete path leads there; it refuses an unreachable target (another island, a closed room)
// and one off the mesh, keeping the previous destination. The agent brakes at its acceleration so
// as to stop when the remaining distance is stoppingDistance (at least 5 cm); HasPath() then
// turns false. Disabling the
// agent (or its object) takes it off the mesh and forgets the destination.
class NavMeshAgent : public Behaviour {
    ENGINE_OBJECT(NavMeshAgent, Behaviour)
public:
    ~NavMeshAgent() override;

    float GetSpeed() const { return _speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    float GetAcceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    float GetStoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    bool GetUpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }

    // True when accepted (see above).
    bool SetDestination(Vector3 target);
    // The accepted destination, on the mesh.
    Vector3 GetDestination() const { return _destination; }
    // Stops and forgets the destination.
    void ResetPath();
    bool HasPath() const { return _hasDestination && !_arrived; }
    // Moves the agent and its object to the mesh point nearest `position` (within the placement
    // reach) without a path; forgets the destination. False, and nothing changes, off the mesh.
    bool Warp(Vector3 position);
    // Along the path from the agent to the destination; 0 without a destination.
    float GetRemainingDistance() const;
    Vector3 GetVelocity() const;
    bool IsOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    void ApplyParameters();
    bool Place(Vector3 position, bool keepDestination);

    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    float _stoppingDistance = 0.0f;
    bool _updateRotation = true;

    NavMeshData* _data = nullptr;  // the mesh the agent is on (navigation world only)
    int _crowdIndex = -1;
    Vector3 _lastWritten{0.0f};
    Vector3 _destination{0.0f};
    uint64_t _targetRef = 0;
    float _requestedRemaining = 0.0f;  // path length when the destination was set
    float _lastRemaining = 0.0f;       // as measured before this frame's move
    bool _hasDestination = false;
    bool _arrived = false;
    bool _registered = false;
};

}  // namespace Engine
