#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Engine {

class Animator;
struct AnimatorStateInfo;

// Poses a primitive model procedurally from its Animator, so that every state is visible without
// key frames. The pose kind comes from keywords in the clip name (case-insensitive, first match):
//   "dead", "death", "fall", "rejected"  → Dead (topples backwards over the first part of the clip)
//   "dance", "ymca", "samba"             → Dance (sway, arms up)
//   "shot", "shoot", "fire", "recoil"    → Shot (arms aimed, recoil kick at the start of each cycle)
//   "jump"                               → Jump (arms up, legs tucked)
//   "run", "walk", "dash"                → Run (legs and arms swing; backwards when time runs backwards)
//   anything else, "idle" included       → Idle (slow breathing bob)
// Parts are child transforms found by name anywhere below this object ("Body", "Torso", "Head",
// "LeftArm", "RightArm", "LeftLeg", "RightLeg" by default); missing parts are skipped. Layer 0
// poses every part; higher layers pose the upper body (torso, head, arms) over it by their weight.
// A fade blends the current and next state's poses. Poses are offsets from the parts' rest pose
// (taken when the rig is first enabled), applied in FramePhase::Animation after the animators:
// writes of the late phase to the same transforms win.
class PoseRig : public Behaviour {
    ENGINE_OBJECT(PoseRig, Behaviour)
public:
    enum class PoseKind { Idle, Run, Shot, Jump, Dance, Dead };
    enum Part { Body, Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg, PART_COUNT };
    struct PartPose {
        Vector3 euler{0, 0, 0};   // degrees, applied after the rest rotation
        Vector3 offset{0, 0, 0};  // local units, added to the rest position
    };
    using Pose = std::array<PartPose, PART_COUNT>;

    PoseRig() = default;

    static PoseKind KindOf(std::string_view clipName);
    // The pose of one kind at a normalized time (its fractional part is the cycle phase).
    static Pose Evaluate(PoseKind kind, float normalizedTime, bool looping, float amplitude = 1.0f);

    Animator* GetAnimator() const;
    Transform* GetPart(Part part) const { return _parts[size_t(part)].Get(); }
    // The kind last applied on a layer (Idle before the first application).
    PoseKind AppliedKind(int layer) const {
        return layer >= 0 && layer < 4 ? _applied[size_t(layer)] : PoseKind::Idle;
    }

    // The engine's side: poses the parts from the animator's current layer poses.
    void ApplyPose();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void FindParts();
    Pose LayerPose(const Animator& animator, int layer, PoseKind& kind) const;

    Ref<Animator> _animator;  // none: the first Animator on this object or above it
    std::string _bodyName = "Body";
    std::string _torsoName = "Torso";
    std::string _headName = "Head";
    std::string _leftArmName = "LeftArm";
    std::string _rightArmName = "RightArm";
    std::string _leftLegName = "LeftLeg";
    std::string _rightLegName = "RightLeg";
    float _amplitude = 1.0f;

    std::array<Ref<Transform>, PART_COUNT> _parts;
    std::array<Vector3, PART_COUNT> _restPosition{};
    std::array<Quaternion, PART_COUNT> _restRotation{};
    std::array<PoseKind, 4> _applied{};
    bool _partsFound = false;
};

}  // namespace Engine
