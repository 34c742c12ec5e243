/*
 * Keeps lists of animators and pose rigs for an application and walks them in the Animation phase
 * of its frames. Components enter through Add and leave through Remove. Two hooks evaluate the
 * animators and apply the rigs' poses as separate passes, placed by ANIMATOR_ORDER and POSE_ORDER.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/ApplicationLocal.h"
#include "engine/core/RefListWalk.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct Lists {
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<PoseRig>> rigs;
    void Attach(Application& app);
};

ApplicationLocal<Lists>& Local() {
    static ApplicationLocal<Lists> local;
    return local;
}

void Lists::Attach(Application& app) {
    app.AddHook(
        FramePhase::Animation,
        [] {
            // Find can give null, in which case the hooks and Remove do nothing.
            if (Lists* lists = Local().Find()) {
                // Read once per walk, so every animator in the pass advances by the same step.
                float dt = Time::DeltaTime();
                WalkLive(lists->animators, [dt](Animator& a) { a.Evaluate(dt); });
            }
        },
        AnimationSystem::ANIMATOR_ORDER);
    app.AddHook(
        FramePhase::Animation,
        [] {
            if (Lists* lists = Local().Find()) WalkLive(lists->rigs, [](PoseRig& r) { r.ApplyPose(); });
        },
        AnimationSystem::POSE_ORDER);
}

}  // namespace

void AnimationSystem::Add(Animator& animator) {
    Local().Get().animators.emplace_back(&animator);
}
void AnimationSystem::Remove(Animator& animator) {
    if (Lists* lists = Local().Find()) ClearLive(lists->animators, animator);
}
void AnimationSystem::Add(PoseRig& rig) {
    Local().Get().rigs.emplace_back(&rig);
}
void AnimationSystem::Remove(PoseRig& rig) {
    if (Lists* lists = Local().Find()) ClearLive(lists->rigs, rig);
}

}  // namespace Engine
