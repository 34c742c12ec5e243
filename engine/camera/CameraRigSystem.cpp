/*
 * Keeps the lists of enabled virtual cameras and brains for each application and updates both from
 * one late-frame hook. Cameras and brains add and remove themselves as they are enabled and
 * disabled. Brains read the camera list back through CameraAt while the hook is walking the
 * brains.
 */
#include "engine/camera/CameraRigSystem.h"

#include <algorithm>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ApplicationLocal.h"
#include "engine/core/RefListWalk.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct Lists {
    std::vector<Ref<VirtualCamera>> cameras;
    std::vector<Ref<CameraBrain>> brains;
    int enableOrder = 0;
    void Attach(Application& app);
};

ApplicationLocal<Lists>& Local() {
    static ApplicationLocal<Lists> local;
    return local;
}

void Lists::Attach(Application& app) {
    app.AddHook(
        FramePhase::LateUpdate,
        [] {
            Lists* lists = Local().Find();
            if (!lists) return;
            float dt = Time::DeltaTime();
            // Cameras must move before the brains run; in the other order a brain would copy last
            // frame's pose.
            WalkLive(lists->cameras, [dt](VirtualCamera& c) { c.UpdatePlacement(dt); });
            WalkLive(lists->brains, [dt](CameraBrain& b) { b.UpdateBrain(dt); });
        },
        CameraRigSystem::HOOK_ORDER);
}

}  // namespace

// Appends without looking for a duplicate, so each Add needs its Remove before the next one.
void CameraRigSystem::Add(VirtualCamera& camera) {
    Local().Get().cameras.emplace_back(&camera);
}
void CameraRigSystem::Remove(VirtualCamera& camera) {
    if (Lists* lists = Local().Find()) ClearLive(lists->cameras, camera);
}
void CameraRigSystem::Add(CameraBrain& brain) {
    Local().Get().brains.emplace_back(&brain);
}
void CameraRigSystem::Remove(CameraBrain& brain) {
    if (Lists* lists = Local().Find()) ClearLive(lists->brains, brain);
}

int CameraRigSystem::CameraCount() {
    Lists* lists = Local().Find();
    return lists ? int(lists->cameras.size()) : 0;
}

VirtualCamera* CameraRigSystem::CameraAt(int index) {
    Lists* lists = Local().Find();
    if (!lists || index < 0 || index >= int(lists->cameras.size())) return nullptr;
    // May be null for an entry whose camera is gone, so callers must check, as ForEachCamera does.
    return lists->cameras[size_t(index)].Get();
}

// A camera whose blend was frozen no longer counts, because BlendingFrom then gives null.
bool CameraRigSystem::IsLive(const VirtualCamera& camera) {
    Lists* lists = Local().Find();
    if (!lists) return false;
    for (auto& b : lists->brains)
        if (CameraBrain* brain = b.Get())
            if (brain->LiveCamera() == &camera || brain->BlendingFrom() == &camera) return true;
    return false;
}

int CameraRigSystem::NextEnableOrder() {
    // Incremented before it is returned, so the first camera gets 1, above the default 0.
    return ++Local().Get().enableOrder;
}

}  // namespace Engine
