/*
 * Connects a component's stored settings to a Bullet body that PhysicsWorld manages. Enabling
 * registers the component and disabling withdraws it. Setters for mass, gravity, kinematic state
 * and constraints write their field first, then have the world refresh the body from it.
 * Velocities, forces and torques skip that path and go straight to Bullet, but only while the body
 * is registered and dynamic. Poses are read from the transform, or blended from the two stored
 * step poses.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

ENGINE_REGISTER(Rigidbody, t) {
    t.Field("mass", &Rigidbody::_mass);
    t.Field("drag", &Rigidbody::_drag);
    t.Field("angularDrag", &Rigidbody::_angularDrag);
    t.Field("useGravity", &Rigidbody::_useGravity);
    t.Field("isKinematic", &Rigidbody::_isKinematic);
    t.Field("interpolation", &Rigidbody::_interpolation);
    t.Field("constraints", &Rigidbody::_constraints);
}

Rigidbody::~Rigidbody() {
    // The world must drop its reference before the body is freed, and the body goes before the
    // compound shape it uses.
    if (_inWorld)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
    delete _body;
    delete _compound;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Find() rather than Get(), so leaving never creates a world.
    if (!_inWorld) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
}

void Rigidbody::ApplyProperties() {
    if (!_inWorld) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RefreshBody(*this);
}

void Rigidbody::SetMass(float mass) {
    mass = std::max(mass, 1e-4f);
    // Compared after clamping, so passing 0 when the mass is already 1e-4 triggers no refresh.
    if (mass == _mass) return;
    _mass = mass;
    ApplyProperties();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
}
void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == _useGravity) return;
    _useGravity = use;
    ApplyProperties();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    // Cleared before ApplyProperties(), so a velocity stored while kinematic is discarded.
    if (!kinematic) {
        // A body that turns dynamic starts at rest.
        _storedVelocity = Vector3(0.0f);
        _storedAngularVelocity = Vector3(0.0f);
    }
    _isKinematic = kinematic;
    ApplyProperties();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    _interpolation = mode;
    // Both ends of the blend start at the present pose; otherwise the next interpolated pose could
    // start from a stale one.
    _previousPosition = _currentPosition = GetTransform().GetPosition();
    _previousRotation = _currentRotation = GetTransform().GetRotation();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == _constraints) return;
    _constraints = constraints;
    ApplyProperties();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Clears all three rotation bits but keeps position bits: FreezePositionY | FreezeRotationX (4
    // + 16 = 20) becomes 4, then 4 + 112 = 116 if freezing.
    int bits = int(_constraints) & ~int(RigidbodyConstraints::FreezeRotation);
    if (freeze) bits |= int(RigidbodyConstraints::FreezeRotation);
    SetConstraints(RigidbodyConstraints(bits));
}

Vector3 Rigidbody::GetVelocity() const {
    if (!_inWorld || _isKinematic) return Vector3(0.0f);
    return FromBt(_body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    // Stored even when the body can't take it now.
    _storedVelocity = velocity;
    if (!_inWorld || _isKinematic) return;
    // The factor is multiplied per axis, so an axis with factor 0 gets no velocity. Activation
    // wakes a sleeping body, which Bullet would otherwise not move.
    _body->setLinearVelocity(ToBt(velocity) * _body->getLinearFactor());
    _body->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const {
    if (!_inWorld || _isKinematic) return Vector3(0.0f);
    return FromBt(_body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    _storedAngularVelocity = velocity;
    if (!_inWorld || _isKinematic) return;
    _body->setAngularVelocity(ToBt(velocity) * _body->getAngularFactor());
    _body->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!_inWorld || _isKinematic) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            _body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: acceleration 3 at mass 2
            // applies force 6 and yields 3 again.
            _body->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            _body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            _body->applyCentralImpulse(f * _mass);
            break;
    }
    _body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!_inWorld || _isKinematic) return;
    btVector3 t = ToBt(torque);
    // Acceleration modes scale by the world-space inertia so the mass distribution drops out.
    auto inertiaTimes = [&](const btVector3& a) {
        const btMatrix3x3& basis = _body->getWorldTransform().getBasis();
        // Vector times matrix multiplies by the transpose, which for a rotation is the inverse.
        btVector3 local = a * basis;  // into body space
        btVector3 inv = _body->getInvInertiaDiagLocal();
        // Dividing by inverse inertia multiplies by inertia: 3 / 0.5 = 6, which Bullet turns back
        // into 3. An axis with inverse inertia 0 can't turn and gets 0, avoiding a division by
        // zero.
        btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                         inv.z() > 0 ? local.z() / inv.z() : 0);
        return basis * scaled;
    };
    switch (mode) {
        case ForceMode::Force:
            _body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            _body->applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            _body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            _body->applyTorqueImpulse(inertiaTimes(t));
            break;
    }
    _body->activate(true);
}

Vector3 Rigidbody::GetPosition() const {
    return GetTransform().GetPosition();
}
Quaternion Rigidbody::GetRotation() const {
    return GetTransform().GetRotation();
}

void Rigidbody::GetInterpolatedPose(Vector3& position, Quaternion& rotation) const {
    PhysicsWorld* world = _inWorld ? PhysicsWorld::Find() : nullptr;
    if (_interpolation != RigidbodyInterpolation::Interpolate || _isKinematic || !world) {
        position = GetTransform().GetPosition();
        rotation = GetTransform().GetRotation();
        return;
    }
    float f = world->InterpolationFactor();
    // With f = 0.25, positions 0 and 4 give 1.
    position = glm::mix(_previousPosition, _currentPosition, f);
    rotation = Math::Slerp(_previousRotation, _currentRotation, f);
}

}  // namespace Engine
