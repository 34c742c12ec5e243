#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EnumTraits.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // mass × distance / s², applied over the next physics step
    Acceleration,   // distance / s², over the next step, whatever the mass
    Impulse,        // mass × distance / s, at once
    VelocityChange  // distance / s, at once, whatever the mass
};

enum class RigidbodyInterpolation { None, Interpolate };

// Bit flags; FreezeRotation freezes all three rotation axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (int(set) & int(flag)) == int(flag);
}

// A simulated body. Its shape is the union of the enabled non-trigger colliders on its own
// object (concave meshes excepted); the body's origin is the object's position.
//
// Dynamic bodies are moved by the simulation: after every physics step the object's transform is
// set to the body's pose. Writing the transform of a dynamic body teleports it (velocity kept);
// kinematic bodies move only by transform writes and push dynamic ones. Both are picked up before
// the next query or step.
//
// Forces (Force, Acceleration) accumulate until the next physics step and are cleared by it, so a
// continuous force is added in every FixedUpdate. Drag slows the body by 1 / (1 + drag × dt) per
// step. Velocity reads and writes act on the body at once.
//
// Interpolation: the transform always holds the simulated pose. A body marked Interpolate also
// keeps the pose of the previous step; GetInterpolatedPose() blends the two by the time left over
// since the last step, for drawing smoothly between steps (one step behind the simulation).
class Rigidbody : public Component {
    ENGINE_OBJECT(Rigidbody, Component)
public:
    ~Rigidbody() override;

    float GetMass() const { return _mass; }
    void SetMass(float mass);  // at least 1e-4
    float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyInterpolation GetInterpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation mode);
    RigidbodyConstraints GetConstraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool GetFreezeRotation() const { return HasFlag(_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // Zero for a kinematic body or one not in the world; setting them then only stores the value.
    Vector3 GetVelocity() const;
    void SetVelocity(Vector3 velocity);
    // Radians per second.
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    // Ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // The simulated pose (the transform's, once synced).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    // The pose to draw: blended between the last two steps when interpolating, else the transform's.
    void GetInterpolatedPose(Vector3& position, Quaternion& rotation) const;
    bool IsInWorld() const { return _inWorld; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void ApplyProperties();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _storedVelocity{0.0f};
    Vector3 _storedAngularVelocity{0.0f};

    // Physics world state (PhysicsWorld only).
    bool _inWorld = false;
    btRigidBody* _body = nullptr;          // owned
    btCompoundShape* _compound = nullptr;  // owned; children belong to their colliders
    std::vector<Collider*> _shapes;        // colliders whose shapes are in the compound
    Vector3 _previousPosition{0.0f}, _currentPosition{0.0f};
    Quaternion _previousRotation{1, 0, 0, 0}, _currentRotation{1, 0, 0, 0};
    Vector3 _shapeScale{1.0f};
    int _layer = 0;
    int _worldIndex = -1;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ForceMode, {Engine::ForceMode::Force, "Force"},
                  {Engine::ForceMode::Acceleration, "Acceleration"}, {Engine::ForceMode::Impulse, "Impulse"},
                  {Engine::ForceMode::VelocityChange, "VelocityChange"});
ENGINE_ENUM_NAMES(Engine::RigidbodyInterpolation, {Engine::RigidbodyInterpolation::None, "None"},
                  {Engine::RigidbodyInterpolation::Interpolate, "Interpolate"});
ENGINE_ENUM_NAMES(Engine::RigidbodyConstraints, {Engine::RigidbodyConstraints::None, "None"},
                  {Engine::RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
                  {Engine::RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
                  {Engine::RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
                  {Engine::RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
                  {Engine::RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
                  {Engine::RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
                  {Engine::RigidbodyConstraints::FreezePosition, "FreezePosition"},
                  {Engine::RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
                  {Engine::RigidbodyConstraints::FreezeAll, "FreezeAll"});
