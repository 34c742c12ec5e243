#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Engine {

class VirtualCamera;

// Sits on the object that carries the real camera and moves that object's transform to the live
// virtual camera: the enabled one of highest priority (ties: the one enabled last). When the live
// camera changes, the pose blends from the previous one to the new one over `blendTime` seconds
// of scaled time with an ease-in-out curve; both keep moving during the blend. If the camera
// blended from goes away mid-blend, the blend continues from its last pose. A change during a
// blend starts a new blend from the pose shown at that moment. The first live camera (and any
// camera after a time without one) is taken at once. Without a live camera the transform is left
// alone. Runs after the virtual cameras, in the late phase (see CameraRigSystem).
class CameraBrain : public Behaviour {
    ENGINE_OBJECT(CameraBrain, Behaviour)
public:
    CameraBrain() = default;

    float GetBlendTime() const { return _blendTime; }
    void SetBlendTime(float seconds) { _blendTime = seconds; }

    VirtualCamera* LiveCamera() const { return _live.Get(); }
    // The camera being blended from (none when not blending).
    VirtualCamera* BlendingFrom() const { return IsBlending() ? _from.Get() : nullptr; }
    bool IsBlending() const { return _blending; }
    // 0..1 progress of the current blend (1 when not blending).
    float BlendProgress() const;

    // The engine's side: chooses the live camera and places this object.
    void UpdateBrain(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    Pose CurrentPose() const;

    float _blendTime = 1.0f;
    Ref<VirtualCamera> _live;
    Ref<VirtualCamera> _from;
    Pose _fromPose;  // last pose of the camera blended from (or the frozen pose a blend started at)
    bool _fromFrozen = false;
    bool _blending = false;
    float _elapsed = 0.0f;
};

}  // namespace Engine
