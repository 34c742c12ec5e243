#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Engine {

// A camera placement that follows and looks at targets. It moves its own transform; the
// CameraBrain on the object that carries the real camera copies (or blends) the pose of the live
// virtual camera onto that object. Enabled virtual cameras update every frame, live or not.
//
// Per frame (the late phase, see CameraRigSystem), with scaled frame time:
//   position: follow target's position + followOffset (world axes), approached per axis with
//             `damping` seconds (the time to cover 99% of a jump; 0: rigid). No follow target:
//             the transform stays where it is.
//   rotation: looks from the position at the look-at target's position + lookAtOffset, turned
//             with `lookAtDamping` seconds (0: at once). No look-at target (or the target at the
//             camera's own position): the rotation stays.
// On enable (and after SnapToTargets) the first update places it without damping.
class VirtualCamera : public Behaviour {
    ENGINE_OBJECT(VirtualCamera, Behaviour)
public:
    VirtualCamera() = default;

    Transform* GetFollow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow = target; }
    Transform* GetLookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt = target; }
    Vector3 GetFollowOffset() const { return _followOffset; }
    void SetFollowOffset(Vector3 offset) { _followOffset = offset; }
    Vector3 GetLookAtOffset() const { return _lookAtOffset; }
    void SetLookAtOffset(Vector3 offset) { _lookAtOffset = offset; }
    Vector3 GetDamping() const { return _damping; }
    void SetDamping(Vector3 seconds) { _damping = seconds; }
    float GetLookAtDamping() const { return _lookAtDamping; }
    void SetLookAtDamping(float seconds) { _lookAtDamping = seconds; }
    // The brain makes the highest-priority enabled virtual camera live.
    int GetPriority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    // The next update places the camera without damping.
    void SnapToTargets() { _snap = true; }
    // Whether a brain currently shows this camera (fully or as one side of a blend).
    bool IsLive() const;
    // Order in which cameras were last enabled (ties of priority go to the latest).
    int EnableOrder() const { return _enableOrder; }

    // The engine's side: one update of the placement.
    void UpdatePlacement(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    Vector3 _followOffset{0, 10, -10};
    Vector3 _lookAtOffset{0, 0, 0};
    Vector3 _damping{0.5f, 0.5f, 0.5f};
    float _lookAtDamping = 0.0f;
    int _priority = 10;
    int _enableOrder = 0;
    bool _snap = true;
};

}  // namespace Engine
