/*
 * Chooses the winning virtual camera on each update and writes its pose, or a mix of two poses, to
 * the brain's own transform. UpdateBrain compares the choice with the camera it holds: a change
 * either cuts or stores a start pose and restarts the elapsed time, and the rest of the call works
 * from that state. The candidates come from CameraRigSystem, whose late hook also drives the brain
 * once OnEnable has added it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Math.h"

namespace Engine {

ENGINE_REGISTER(CameraBrain, t) {
    t.Field("blendTime", &CameraBrain::_blendTime);
}

namespace {
float EaseInOut(float t) {
    t = Math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

VirtualCamera* ChooseLive() {
    VirtualCamera* best = nullptr;
    CameraRigSystem::ForEachCamera([&](VirtualCamera& c) {
        if (!c.IsActiveAndEnabled()) return;
        if (!best || c.GetPriority() > best->GetPriority() ||
            (c.GetPriority() == best->GetPriority() && c.EnableOrder() > best->EnableOrder()))
            best = &c;
    });
    return best;
}
}  // namespace

void CameraBrain::OnEnable() {
    CameraRigSystem::Add(*this);
}

void CameraBrain::OnDisable() {
    CameraRigSystem::Remove(*this);
    // Coming back takes the live camera at once.
    _live.Reset();
    _from.Reset();
    _blending = false;
}

float CameraBrain::BlendProgress() const {
    // Written as a negated test so that a NaN blend time also counts as finished and never reaches
    // the division.
    if (!_blending || !(_blendTime > 0.0f)) return 1.0f;
    return Math::Clamp01(_elapsed / _blendTime);
}

CameraBrain::Pose CameraBrain::CurrentPose() const {
    const Transform& t = GetTransform();
    return {t.GetPosition(), t.GetRotation()};
}

void CameraBrain::UpdateBrain(float deltaTime) {
    VirtualCamera* chosen = ChooseLive();
    VirtualCamera* live = _live.Get();
    if (chosen != live) {
        if (!chosen) {
            _live.Reset();
            _from.Reset();
            _blending = false;
            return;
        }
        if (live && _blendTime > 0.0f) {
            // From what is on screen now; it keeps following the old camera while that one is
            // enabled and not itself the middle of an interrupted blend.
            _fromPose = CurrentPose();
            // In an interrupted blend the pose on screen belongs to neither camera, so following
            // the old one would make the picture jump.
            _fromFrozen = _blending || !live->IsActiveAndEnabled();
            _from = _fromFrozen ? nullptr : live;
            _blending = true;
            _elapsed = 0.0f;
        } else {
            _blending = false;
            _from.Reset();
        }
        _live = chosen;
        live = chosen;
    }
    if (!live) return;

    const Transform& target = live->GetTransform();
    Vector3 position = target.GetPosition();
    Quaternion rotation = target.GetRotation();
    if (_blending) {
        if (!_fromFrozen) {
            if (VirtualCamera* from = _from.Get(); from && from->IsActiveAndEnabled()) {
                _fromPose = {from->GetTransform().GetPosition(), from->GetTransform().GetRotation()};
            } else {
                _from.Reset();
                _fromFrozen = true;  // gone: keep its last pose
            }
        }
        // A negative delta counts as zero, so a blend never runs backwards.
        _elapsed += deltaTime > 0.0f ? deltaTime : 0.0f;
        // Also ends the blend when the blend time was set to 0 mid-blend, before the division
        // below.
        if (_elapsed >= _blendTime) {
            _blending = false;
            _from.Reset();
        } else {
            // With a blend time of 1 and 0.25 elapsed, k is 0.0625 * 2.5 = 0.156, a slow start.
            float k = EaseInOut(_elapsed / _blendTime);
            position = _fromPose.position + (position - _fromPose.position) * k;
            rotation = Math::Slerp(_fromPose.rotation, rotation, k);
        }
    }
    GetTransform().SetPositionAndRotation(position, rotation);
}

}  // namespace Engine
