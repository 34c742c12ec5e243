#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Engine {

class Animator;
class Renderer;
struct AnimatorStateInfo;

// Poses a primitive model procedurally from its Animator, so that every state is visible without
// key frames. What a clip looks like comes from keywords in its name (case-insensitive):
//   family, first match:
//     "dead", "death", "fall", "rejected", "disappoint" → Dead: defeat. A topple backwards over the
//                                          first part of the clip; "rejected"/"disappoint" is a
//                                          standing slump instead (head and shoulders down, a sigh);
//                                          "tumble" is knocked off the feet: a hop backwards, a roll
//                                          onto the back with the limbs up, a bounce, then limp
//     "hit", "flinch"                      → Hit: a flinch from a blow, once over the clip: knocked back
//                                          and up, head snapped back, arms flung out, then recovering;
//                                          the renderers below the rig flash `hitFlash` meanwhile
//     "dance", "ymca", "samba"             → Dance: "chicken" flaps the elbows and pecks, "ymca"
//                                          spells the four letters with the arms, anything else
//                                          sways the hips samba-style
//     "shot", "shoot", "fire", "recoil"    → Shot: the hold below plus the weapon's kick
//     "jump"                               → Jump: dangling in the air, legs kicking, arms out
//     "run", "walk", "dash"                → Run: legs and arms swing (backwards when time runs
//                                          backwards); "dashbwd", "dash back", "backward" is a
//                                          quick backward skip, leaning forward, arms swept back;
//                                          "lurch" is a creature's hunched run: a rolling, heavy gait,
//                                          arms dangling forward and flailing, head up to the prey
//     anything else, "idle" included       → Idle: breathing, a slow look around; "hunch" is a
//                                          creature's prowl: heaving shoulders, a sway, arms swinging
//   hold (for idle, run and shot): "pistol" one hand forward, "uzi" both hands low and close,
//   "shotgun" at the hip with the torso turned, "rifle" shouldered and sighted, "crossbow" braced
//   level at the chest with both hands; none of these (or "noweapon"): arms free. Weapon words never count as
//   family words ("Shotgun Idle" is an idle).
// Parts are child transforms found by name anywhere below this object ("Body", "Torso", "Head",
// "LeftArm", "RightArm", "LeftLeg", "RightLeg" by default); missing parts are skipped. A model may
// carry several bodies (one per look, only one shown): every part of a name is posed, each from its
// own rest pose, while it is active. Layer 0 poses every part; higher layers pose the upper body
// (torso, head, arms) over it by their weight. A fade blends the current and next state's poses.
// Poses are offsets from the parts' rest pose (taken when the rig is first enabled), applied in
// FramePhase::Animation after the animators: writes of the late phase to the same transforms win.
//
// A creature's hunch is its rest pose (the torso authored leaning forward, the head tilted back
// up): the poses are offsets from it, so every kind keeps the hunch.
//
// Hit flash: while a Hit clip plays on layer 0 the mesh renderers below the rig get `hitFlash` as
// emission through their property blocks, fading out over the first 60 % of the clip; the blocks
// they had when the flash began come back when it ends (or when the rig is disabled). The
// renderers are those below the rig at its first enable. A clear `hitFlash` (alpha 0) turns the
// flash off.
//
// Held item: when `heldName` names an object below the rig, it is carried in the hand of the shown
// body (the object named `handName`, below that body's right arm): the rig makes it a child of
// that hand. While a weapon is held ready (idle, run and shot clips with a hold) it stays aligned
// with the arm's parent (the torso), so it points where the torso faces whatever the arm does;
// in the free poses it turns with the hand. Either way it follows later turns of the torso.
//
// Turn sources: a model with several bodies has no single legs or torso bone for an aiming system
// to turn, so it turns two shared transforms instead ("legsTurn", "torsoTurn", usually empty
// children of the rig). Their headings about the vertical axis, seen from the rig, turn the shown
// body's Body part (legs and everything above) and its Torso on top of that, applied with the pose
// of the next animation phase.
class PoseRig : public Behaviour {
    ENGINE_OBJECT(PoseRig, Behaviour)
public:
    enum class PoseKind { Idle, Run, Shot, Jump, Dance, Dead, Hit };
    enum class PoseVariant {
        Plain,
        DashBack,
        Rejected,
        ChickenDance,
        YmcaDance,
        SambaDance,
        Lurch,
        Hunched,
        Tumble
    };
    enum class HoldStyle { None, OneHand, Compact, Hip, Shouldered, Braced };
    struct PoseClip {
        PoseKind kind = PoseKind::Idle;
        PoseVariant variant = PoseVariant::Plain;
        HoldStyle hold = HoldStyle::None;
    };
    enum Part { Body, Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg, PART_COUNT };
    struct PartPose {
        Vector3 euler{0, 0, 0};   // degrees, applied after the rest rotation
        Vector3 offset{0, 0, 0};  // local units, added to the rest position
    };
    using Pose = std::array<PartPose, PART_COUNT>;

    PoseRig() = default;

    static PoseClip Classify(std::string_view clipName);
    static PoseKind KindOf(std::string_view clipName) { return Classify(clipName).kind; }
    // The pose of a clip at a normalized time (its fractional part is the cycle phase).
    static Pose Evaluate(const PoseClip& clip, float normalizedTime, bool looping, float amplitude = 1.0f);
    // How strongly a Hit clip flashes at a normalized time (1 at the blow, 0 from 60 % on; 0 for
    // every other kind).
    static float FlashOf(const PoseClip& clip, float normalizedTime);
    static Pose Evaluate(PoseKind kind, float normalizedTime, bool looping, float amplitude = 1.0f) {
        return Evaluate(PoseClip{kind, PoseVariant::Plain, HoldStyle::None}, normalizedTime, looping,
                        amplitude);
    }

    Animator* GetAnimator() const;
    // The part of the shown body: the first of that name that is active, else the first found.
    Transform* GetPart(Part part) const;
    // Every part of that name below the rig (one per body).
    int PartCount(Part part) const { return int(_bones[size_t(part)].size()); }
    Transform* GetHeld() const { return _held.Get(); }
    // The carried object's name; parts and the held object are looked up at the first enable.
    void SetHeldName(std::string name) { _heldName = std::move(name); }
    void SetTurnSources(Transform* legs, Transform* torso) {
        _legsTurn = legs;
        _torsoTurn = torso;
    }
    // The kind last applied on a layer (Idle before the first application).
    PoseKind AppliedKind(int layer) const {
        return layer >= 0 && layer < 4 ? _applied[size_t(layer)].kind : PoseKind::Idle;
    }
    PoseClip AppliedClip(int layer) const {
        return layer >= 0 && layer < 4 ? _applied[size_t(layer)] : PoseClip{};
    }

    Color GetHitFlash() const { return _hitFlash; }
    void SetHitFlash(const Color& color) { _hitFlash = color; }
    // The flash strength last applied (0 when not flashing).
    float AppliedFlash() const { return _flash; }

    // The engine's side: poses the parts from the animator's current layer poses.
    void ApplyPose();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Bone {
        Ref<Transform> transform;
        Vector3 restPosition{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
    };
    struct Hand {
        Ref<Transform> hand;
        Ref<Transform> arm;  // the right arm above it; none when the hand is not below one
    };

    struct Flashed {
        Ref<Renderer> renderer;
        MaterialPropertyBlock block;  // its own when the flash began, restored after it
    };
    struct Classified {
        std::string clipName;
        PoseClip clip;
    };

    void FindParts();
    // Classify, remembered per clip name: a crowd of rigs asks for the same few names every frame.
    const PoseClip& ClassifyCached(std::string_view clipName) const;
    Pose LayerPose(const Animator& animator, int layer, PoseClip& clip, float& aim) const;
    void ApplyFlash(float strength);
    void CarryHeld(float aim);
    float TurnOf(const Transform* source) const;

    Ref<Animator> _animator;  // none: the first Animator on this object or above it
    std::string _bodyName = "Body";
    std::string _torsoName = "Torso";
    std::string _headName = "Head";
    std::string _leftArmName = "LeftArm";
    std::string _rightArmName = "RightArm";
    std::string _leftLegName = "LeftLeg";
    std::string _rightLegName = "RightLeg";
    std::string _handName = "RightHand";
    std::string _heldName;  // empty: nothing is carried
    float _amplitude = 1.0f;
    Ref<Transform> _legsTurn;   // none: the legs keep their rest heading
    Ref<Transform> _torsoTurn;  // none: the torso turns with the legs
    Color _hitFlash{1, 1, 1, 1};

    std::array<std::vector<Bone>, PART_COUNT> _bones;
    std::vector<Hand> _hands;
    Ref<Transform> _held;
    std::array<PoseClip, 4> _applied{};
    std::vector<Flashed> _flashed;
    mutable std::vector<Classified> _classified;
    float _flash = 0.0f;
    bool _partsFound = false;
};

}  // namespace Engine
