#pragma once

namespace Engine {

class Animator;
class PoseRig;

// The per-application lists behind the animation phase: enabled Animators are evaluated in
// FramePhase::Animation at order ANIMATOR_ORDER, then enabled PoseRigs apply their poses at
// POSE_ORDER (still before the late phase, so late writes to the same transforms win).
class AnimationSystem {
public:
    static constexpr int ANIMATOR_ORDER = 0;
    static constexpr int POSE_ORDER = 10;

    static void Add(Animator& animator);
    static void Remove(Animator& animator);
    static void Add(PoseRig& rig);
    static void Remove(PoseRig& rig);
};

}  // namespace Engine
