#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/Time.h"
#include "engine/platform/ApplicationLocal.h"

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

// Walks a list that handlers may change: entries added during the walk wait for the next frame,
// removed or destroyed ones are skipped and pruned.
template <class T, class F>
void Walk(std::vector<Ref<T>>& list, F&& f) {
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i)
        if (T* item = list[i].Get()) f(*item);
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void Lists::Attach(Application& app) {
    app.AddHook(
        FramePhase::Animation,
        [] {
            if (Lists* lists = Local().Find()) {
                float dt = Time::DeltaTime();
                Walk(lists->animators, [dt](Animator& a) { a.Evaluate(dt); });
            }
        },
        AnimationSystem::ANIMATOR_ORDER);
    app.AddHook(
        FramePhase::Animation,
        [] {
            if (Lists* lists = Local().Find()) Walk(lists->rigs, [](PoseRig& r) { r.ApplyPose(); });
        },
        AnimationSystem::POSE_ORDER);
}

template <class T>
void Erase(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.Get() == &item) r.Reset();
}
}  // namespace

void AnimationSystem::Add(Animator& animator) {
    Local().Get().animators.emplace_back(&animator);
}
void AnimationSystem::Remove(Animator& animator) {
    if (Lists* lists = Local().Find()) Erase(lists->animators, animator);
}
void AnimationSystem::Add(PoseRig& rig) {
    Local().Get().rigs.emplace_back(&rig);
}
void AnimationSystem::Remove(PoseRig& rig) {
    if (Lists* lists = Local().Find()) Erase(lists->rigs, rig);
}

}  // namespace Engine
