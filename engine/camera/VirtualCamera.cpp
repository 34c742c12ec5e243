/*
 * Moves a virtual camera toward its follow target and turns it toward its look-at target, with
 * damping that does not depend on frame rate. Enabling adds it to CameraRigSystem, whose hook then
 * calls UpdatePlacement each frame. Position is settled first, since the rotation is worked out
 * from it.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraRigSystem.h"
#include "engine/core/Math.h"

namespace Engine {

ENGINE_REGISTER(VirtualCamera, t) {
    t.Field("follow", &VirtualCamera::_follow);
    t.Field("lookAt", &VirtualCamera::_lookAt);
    t.Field("followOffset", &VirtualCamera::_followOffset);
    t.Field("lookAtOffset", &VirtualCamera::_lookAtOffset);
    t.Field("damping", &VirtualCamera::_damping);
    t.Field("lookAtDamping", &VirtualCamera::_lookAtDamping);
    t.Field("priority", &VirtualCamera::_priority);
}

namespace {
// Share of the remaining distance covered in dt when `damping` seconds cover 99% of it.
float Approach(float damping, float dt) {
    if (!(damping > 0.0f)) return 1.0f;
    if (!(dt > 0.0f)) return 0.0f;
    constexpr float LN100 = 4.60517f;
    // Exponential, so splitting the time changes nothing: with damping 0.5, one step of 0.5 s
    // covers 99%, and two of 0.25 s cover 90% each, which also leaves 1%.
    return 1.0f - std::exp(-LN100 * dt / damping);
}
}  // namespace

void VirtualCamera::OnEnable() {
    _snap = true;
    _enableOrder = CameraRigSystem::NextEnableOrder();
    CameraRigSystem::Add(*this);
}

void VirtualCamera::OnDisable() {
    CameraRigSystem::Remove(*this);
}

bool VirtualCamera::IsLive() const {
    return CameraRigSystem::IsLive(*this);
}

void VirtualCamera::UpdatePlacement(float deltaTime) {
    Transform& t = GetTransform();
    bool snap = _snap;
    // The snap is used up by this update even when no target is set.
    _snap = false;
    Vector3 position = t.GetPosition();
    if (Transform* follow = _follow.Get()) {
        Vector3 desired = follow->GetPosition() + _followOffset;
        if (snap) {
            position = desired;
        } else {
            for (int axis = 0; axis < 3; ++axis)
                position[axis] += (desired[axis] - position[axis]) * Approach(_damping[axis], deltaTime);
        }
    }
    Quaternion rotation = t.GetRotation();
    if (Transform* lookAt = _lookAt.Get()) {
        Vector3 direction = lookAt->GetPosition() + _lookAtOffset - position;
        // Closer than about 0.00001 units there is no usable direction, so the current rotation is
        // kept.
        if (glm::dot(direction, direction) > 1e-10f) {
            Quaternion desired = Math::LookRotation(direction);
            rotation = snap ? desired : Math::Slerp(rotation, desired, Approach(_lookAtDamping, deltaTime));
        }
    }
    t.SetPositionAndRotation(position, rotation);
}

}  // namespace Engine
