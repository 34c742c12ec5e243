#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Disposable.h"
#include "framework/core/Manager.h"

namespace Engine {
class Camera;
class Transform;
class VirtualCamera;
}  // namespace Engine
class HeroPartsLinksContainer;
namespace Tarnwick::Components {
class Draggable;
}

namespace Tarnwick::AppManagers {

class MConfig;
class MWorld;

// Owns the game's cameras and switches between the two setups:
// - merge: the merge camera's object active, the squad camera's and the top-down follow camera's
//   objects inactive, and the touch relay running;
// - battle: the opposite, relay stopped.
// The start setup is merge. The follow point "Pin" (a child of this manager's object) tracks the
// squad root in both setups; the top-down virtual camera follows and looks at it, and the squad
// camera's brain carries the battle view. Every frame the global shader value "_CustomTime" is set
// to the scaled game time.
//
// Touch relay (merge setup, every frame with at least one touch): a touch that begins is ray-cast
// from the merge camera against _worldUiMask (unlimited length, triggers included) unless it is
// over a UI element while an element is selected; the Draggable on the hit collider's object, if
// any, takes that finger. From then on the finger's moves fire OnDrag (and OnBeginDrag in its first
// frame if it moved then), its release or cancel fires OnEndDrag and frees the slot. Slots are keyed
// by the touch's finger id, not by its place in the touch list, so a finger lifting does not hand
// its neighbour's hero to another finger. There are MAX_DRAG_SLOTS slots; a finger that begins
// while all are taken is ignored. Entering the merge setup starts with empty slots, so a drag in
// progress when the battle starts is forgotten.
//
// Initialization waits for MWorld, then MConfig. Without a merge camera it logs "[CameraManager]:
// Main camera is not stated" and gives up its registration. Without MWorld the follow point stays
// put; without MConfig the preview hero is not dressed (each logged once). Missing squad, follow or
// preview cameras are skipped where they would be switched.
//
// Scene choices: the merge board lies around the world origin and the merge camera looks down at
// it steeply; heroes' drag colliders are on layer 8 ("MergeHero"), which is the scene's
// _worldUiMask; the preview hero stands far below the board (out of every other camera's view) on
// layer 9, the only layer the preview camera draws.
class MCamera : public Ambrel::Core::ManagersCore::Manager<MCamera> {
    ENGINE_OBJECT(MCamera, Ambrel::Core::ManagersCore::Manager<MCamera>)
public:
    static constexpr int MAX_DRAG_SLOTS = 10;
    static constexpr const char* PIN_NAME = "Pin";

    // One finger and the hero it holds.
    struct DragSlot {
        int fingerId = -1;  // -1: free
        Engine::Ref<Components::Draggable> draggable;
    };
    using DragSlots = std::array<DragSlot, MAX_DRAG_SLOTS>;

    Engine::Camera* MergeCamera() const { return _mergeCamera.Get(); }
    Engine::Camera* SquadCamera() const { return _squadCamera.Get(); }
    Engine::Camera* PreviewCamera() const { return _previewCamera.Get(); }
    Engine::VirtualCamera* TopDownFollowCamera() const { return _topDownFollowCamera.Get(); }
    HeroPartsLinksContainer* PreviewHero() const { return _previewHero.Get(); }
    Engine::Transform* MergeCamT() const { return _mergeCamT.Get(); }
    Engine::Transform* SquadCamT() const { return _squadCamT.Get(); }
    // The follow point; none before initialization.
    Engine::Transform* PinTransform() const { return _pinTrans.Get(); }
    // Whether the touch relay runs (the merge setup).
    bool IsRelayRunning() const { return !_raycastDisposable.IsDisposed(); }

    // Merge setup (true) or battle setup (false).
    void SetToMergeCamera(bool toMerge);
    // Shows or hides the preview camera and the preview hero; a shown hero plays the idle state of
    // the level it was last dressed as.
    void SetPreviewCameraState(bool active);
    // Dresses the preview hero as a hero of `heroLevel` and plays that weapon's idle state. A level
    // outside the progression shows the nearest one, with a warning.
    void SetPreviewHeroTypeView(int heroLevel);
    // The follow point tracks `target` every frame (in the late phase, before the camera rig places
    // the cameras) until another target is set or `target`'s object is destroyed; enables the
    // top-down follow camera. None stops the tracking.
    void FollowTransformTopDown(Engine::Transform* target);
    // One step of the touch relay over the current touches.
    void HandleDrag(DragSlots& slots);

protected:
    Engine::Task<void> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    static int CustomTimeID();
    void PlayPreviewIdle();

    Engine::LayerMask _worldUiMask = Engine::LayerMask::Nothing();
    Engine::Ref<Engine::Camera> _mergeCamera;
    Engine::Ref<Engine::Camera> _squadCamera;
    Engine::Ref<Engine::Camera> _previewCamera;
    Engine::Ref<Engine::VirtualCamera> _topDownFollowCamera;
    Engine::Ref<HeroPartsLinksContainer> _previewHero;

    Engine::Ref<Engine::Transform> _mergeCamT;
    Engine::Ref<Engine::Transform> _squadCamT;
    Engine::Ref<Engine::Transform> _pinTrans;
    Engine::Ref<MWorld> _mWorld;
    Engine::Ref<MConfig> _mConfig;
    Engine::CompositeDisposable _targetFollowDisposables;
    Engine::Disposable _raycastDisposable;
    // The idle state the preview hero plays; replayed when it is shown (an animator that was
    // inactive starts from its default state).
    std::string _previewIdleState;
    bool _reportedNoConfig = false;
};

}  // namespace Tarnwick::AppManagers
