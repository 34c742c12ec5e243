#pragma once

namespace Engine {

class CameraBrain;
class VirtualCamera;

// The per-application lists behind the camera rig: in FramePhase::LateUpdate at HOOK_ORDER (after
// the after-all-updates streams, so a follow point written in the frame is used in that frame),
// every enabled VirtualCamera updates, then every enabled CameraBrain places its camera.
class CameraRigSystem {
public:
    static constexpr int HOOK_ORDER = 1000;

    static void Add(VirtualCamera& camera);
    static void Remove(VirtualCamera& camera);
    static void Add(CameraBrain& brain);
    static void Remove(CameraBrain& brain);
    // The enabled virtual cameras of the running application, in enable order.
    template <class F>
    static void ForEachCamera(F&& f);
    static int CameraCount();
    static VirtualCamera* CameraAt(int index);
    static bool IsLive(const VirtualCamera& camera);
    static int NextEnableOrder();
};

template <class F>
void CameraRigSystem::ForEachCamera(F&& f) {
    for (int i = 0, n = CameraCount(); i < n; ++i)
        if (VirtualCamera* c = CameraAt(i)) f(*c);
}

}  // namespace Engine
