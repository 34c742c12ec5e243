/*
 * Switches between the merge view and the squad view, relays touches to draggable objects and
 * dresses the preview hero. Initialization waits for the world and config managers, sets up a pin
 * that the top-down camera follows, and ends in the merge view. While that view is on, a per-frame
 * subscription raycasts new touches and sends their later phases to the object they first hit. The
 * pin is moved in the late phase by a separate subscription, so each of the two can be replaced
 * without touching the other.
 */
#include "game/managers/MCamera.h"

#include <memory>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reactive/Streams.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/Managers.h"
#include "game/components/CPlayer.h"
#include "game/components/Draggable.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/WeaponAnimationsPreset.h"
#include "game/managers/MConfig.h"
#include "game/managers/MWorld.h"
#include "game/utilities/HeroLevel.h"

namespace Tarnwick::AppManagers {

using Components::Draggable;

ENGINE_REGISTER(MCamera, t) {
    t.Field("_worldUiMask", &MCamera::_worldUiMask)
        .Field("_mergeCamera", &MCamera::_mergeCamera)
        .Field("_squadCamera", &MCamera::_squadCamera)
        .Field("_previewCamera", &MCamera::_previewCamera)
        .Field("_topDownFollowCamera", &MCamera::_topDownFollowCamera)
        .Field("_previewHero", &MCamera::_previewHero);
}

namespace {

void SetObjectActive(Engine::Component* component, bool active) {
    if (component) component->GetGameObject().SetActive(active);
}

}  // namespace

// The property id is looked up once, at the first call, and reused for each frame's update.
int MCamera::CustomTimeID() {
    static const int id = Engine::Shader::PropertyToID("_CustomTime");
    return id;
}

Engine::Task<void> MCamera::ManagerInitialization() {
    // This manager may be destroyed while a resolve is pending, so self is checked after each
    // await before any member is touched.
    Engine::Ref<MCamera> self(this);
    MWorld* world = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<MWorld>();
    if (!self) co_return;
    MConfig* config = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<MConfig>();
    if (!self) co_return;
    _mWorld = world;
    _mConfig = config;
    // Lets a missing config be reported again after a new initialization.
    _reportedNoConfig = false;

    // The merge camera is the only required one; without it registration is aborted. The other
    // cameras may be absent and are skipped where they are used.
    if (!_mergeCamera) {
        Engine::Log::Error("[CameraManager]: Main camera is not stated", this);
        AbortRegistration();
        co_return;
    }
    SetPreviewCameraState(false);
    _mergeCamT = &_mergeCamera->GetTransform();
    _squadCamT = _squadCamera ? &_squadCamera->GetTransform() : nullptr;

    // An existing pin is kept, so initializing again does not create a second one.
    if (!_pinTrans) _pinTrans = &Engine::GameObject::Create(PIN_NAME, &GetTransform())->GetTransform();
    if (Engine::VirtualCamera* follow = _topDownFollowCamera.Get()) {
        follow->SetFollow(_pinTrans.Get());
        follow->SetLookAt(_pinTrans.Get());
    }

    // Set once right away, so shaders have a current time before the first frame tick arrives.
    Engine::Shader::SetGlobalFloat(CustomTimeID(), float(Engine::Time::TimeSinceStart()));
    Engine::Streams::EveryFrame()
        .Subscribe(
            [] { Engine::Shader::SetGlobalFloat(CustomTimeID(), float(Engine::Time::TimeSinceStart())); })
        .AddTo(LifetimeDisposables);

    Components::CPlayer* player = world ? world->Player() : nullptr;
    if (player)
        FollowTransformTopDown(&player->GetTransform());
    else
        LogError(world ? "MWorld has no squad root; the follow point stays put"
                       : "MWorld couldn't be resolved; the follow point stays put");
    if (!config) LogError("MConfig couldn't be resolved; the preview hero can't be dressed");
    SetToMergeCamera(true);
}

void MCamera::OnManagerDisable() {
    _raycastDisposable.Dispose();
    _targetFollowDisposables.Clear();
}

// Replaces the followed target. A null target ends the previous follow and leaves the pin where it
// is.
void MCamera::FollowTransformTopDown(Engine::Transform* target) {
    if (Engine::VirtualCamera* follow = _topDownFollowCamera.Get()) follow->SetEnabled(true);
    _targetFollowDisposables.Clear();
    if (!target || !_pinTrans) return;
    Engine::Ref<Engine::Transform> targetRef(target);
    Engine::Ref<Engine::Transform> pin = _pinTrans;
    // Places the pin on the target immediately instead of waiting for the next late frame.
    pin->SetPosition(target->GetPosition());
    // The late phase: after everything that moves the squad in the frame, before the camera rig.
    Engine::Streams::EveryLateFrame()
        .TakeUntil(Engine::Streams::OnDestroy(target->GetGameObject()))
        .Subscribe([targetRef, pin] {
            if (targetRef && pin) pin->SetPosition(targetRef->GetPosition());
        })
        .AddTo(_targetFollowDisposables);
}

// Turning the merge view off also ends the touch relay. Turning it on starts a new relay with
// empty slots, so a finger already held down is ignored until it begins a new touch.
void MCamera::SetToMergeCamera(bool toMerge) {
    SetObjectActive(_mergeCamera.Get(), toMerge);
    SetObjectActive(_squadCamera.Get(), !toMerge);
    SetObjectActive(_topDownFollowCamera.Get(), !toMerge);
    _raycastDisposable.Dispose();
    if (!toMerge) return;
    auto slots = std::make_shared<DragSlots>();
    _raycastDisposable = Engine::Streams::EveryFrame()
                             .Where([](const int64_t&) { return Engine::Input::TouchCount() > 0; })
                             .Subscribe([this, slots] { HandleDrag(*slots); });
}

// Tracks each finger in its own slot from Began to Ended or Canceled, so several objects can be
// dragged at once. A touch that did not start on a draggable gets no slot, and sliding onto one
// later does not pick it up.
void MCamera::HandleDrag(DragSlots& slots) {
    Engine::Camera* camera = _mergeCamera.Get();
    for (const Engine::Touch& touch : Engine::Input::Touches()) {
        Engine::Vector3 p{touch.position.x, touch.position.y, 0.0f};
        DragSlot* slot = nullptr;
        for (DragSlot& s : slots)
            if (s.fingerId == touch.fingerId) slot = &s;
        if (touch.phase == Engine::TouchPhase::Began) {
            if (slot) *slot = DragSlot();  // a finger id reused after a release this relay never saw
            slot = nullptr;
            // Both conditions are needed to block: a touch over UI with nothing selected still
            // reaches the raycast.
            bool blockedByUi = Engine::EventSystem::IsPointerOverUI(touch.fingerId) &&
                               Engine::EventSystem::GetCurrentSelected() != nullptr;
            if (blockedByUi || !camera) continue;
            Engine::RaycastHit hit;
            Draggable* draggable = nullptr;
            if (Engine::Physics::Raycast(camera->ScreenPointToRay(touch.position), hit,
                                         Engine::Physics::INFINITE_DISTANCE, _worldUiMask,
                                         Engine::QueryTriggerInteraction::Collide) &&
                hit.collider)
                draggable = hit.collider->GetComponent<Draggable>();
            if (!draggable) continue;
            // A negative finger id marks a free slot. When none is free, slot stays null and the
            // extra touch is ignored.
            for (DragSlot& s : slots)
                if (s.fingerId < 0) {
                    s.fingerId = touch.fingerId;
                    s.draggable = draggable;
                    slot = &s;
                    break;
                }
        }
        if (!slot) continue;
        Draggable* draggable = slot->draggable.Get();
        switch (touch.phase) {
            case Engine::TouchPhase::Ended:
            case Engine::TouchPhase::Canceled:
                *slot = DragSlot();
                // The slot is already cleared here; draggable was read from it beforehand, so the
                // end event still reaches the object.
                if (draggable) draggable->OnEndDrag.OnNext(p);
                break;
            case Engine::TouchPhase::Moved:
                if (draggable) draggable->OnDrag.OnNext(p);
                break;
            case Engine::TouchPhase::Began:
                if (draggable) draggable->OnBeginDrag.OnNext(p);
                break;
            case Engine::TouchPhase::Stationary:
                break;
        }
        if (!draggable) *slot = DragSlot();  // the hero is gone
    }
}

// Objects are switched before the idle clip is requested, because PlayPreviewIdle does nothing
// while the hero is inactive.
void MCamera::SetPreviewCameraState(bool active) {
    SetObjectActive(_previewCamera.Get(), active);
    SetObjectActive(_previewHero.Get(), active);
    PlayPreviewIdle();
}

void MCamera::PlayPreviewIdle() {
    HeroPartsLinksContainer* hero = _previewHero.Get();
    if (!hero || _previewIdleState.empty() || !hero->GetGameObject().IsActiveInHierarchy()) return;
    if (Engine::Animator* anim = hero->GetComponent<Engine::Animator>()) anim->Play(_previewIdleState);
}

// Shows the parts and weapon of the nearest level in the progression. This also works while the
// preview is hidden: the idle state is remembered and starts when SetPreviewCameraState(true)
// shows the hero.
void MCamera::SetPreviewHeroTypeView(int heroLevel) {
    HeroPartsLinksContainer* hero = _previewHero.Get();
    MConfig* config = _mConfig.Get();
    Configs::HeroProgressionConfig* progression = config ? config->HeroProgression() : nullptr;
    if (!progression) {
        // Reported once only, since this may be called repeatedly while the config is missing.
        if (!_reportedNoConfig)
            LogError("No hero progression (MConfig is missing); the preview hero is not dressed");
        _reportedNoConfig = true;
        return;
    }
    if (!hero) return;
    int level = Utilities::HeroLevel::Nearest(*progression, heroLevel, "MCamera", this);
    // A negative result means there is no usable level, so the hero keeps its current look.
    if (level < 0) return;
    hero->ShowOnly(progression->GetTypeByLevel(level), progression->GetInfoByLevel(level).WeaponModelType);
    const Configs::WeaponAnimationsPreset* anims = nullptr;
    // A level outside the animation data is handled like a null preset: both reach the error
    // below, after the parts have already been changed.
    try {
        anims = progression->GetWeaponAnimationsByLevel(level);
    } catch (const std::out_of_range&) {
    }
    if (!anims) {
        LogError("Hero level " + std::to_string(level) +
                 " has no weapon animations; the preview hero stands still");
        return;
    }
    _previewIdleState = anims->IdleAnim;
    PlayPreviewIdle();
}

}  // namespace Tarnwick::AppManagers
