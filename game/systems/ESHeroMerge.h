#pragma once

#include <functional>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/tween/AnimationCurve.h"
#include "framework/ecs/OnEntitySystem.h"

namespace Engine {
class Collider;
class Material;
}  // namespace Engine
namespace Tarnwick::AppManagers {
class MCamera;
class MConfig;
class MData;
class MMeta;
class MPool;
class MWorld;
}  // namespace Tarnwick::AppManagers
namespace Tarnwick::Configs {
class HeroProgressionConfig;
}
namespace Tarnwick::Components {
class CHero;
}

namespace Tarnwick::Systems {

// The merge board: heroes wander inside the spawn rectangle; a finger picks one up (through the
// Draggable streams the camera manager fires), carries it and lets it go. Released on a hero of
// the same level below the top level, the two face each other, pull together and become one hero of
// the next level (the other goes back to the pool); on any other hero the two bump and go back to
// wandering; on empty ground the hero lands and walks back into the field if it was outside it.
// MData.CurrentSquad[OrderID] follows each registered hero's level; a merged-away hero's slot
// becomes -1. With TutorialStepCompleted <= 1 a finger shows the first merge until it happens.
//
// Choices made here:
// - The survivor's slot gets its new level at the moment of the merge, before the other hero is
//   returned: until the survivor registers again at the end of the frame nothing else would write
//   it, and a battle started in that frame would find one hero fewer than there were.
// - A hero released on another one and that other hero are reserved until the bump or the merge
//   has ended: the drop search passes over reserved heroes (a second drop on the same target lands
//   on the ground, or finds another hero), and a reserved hero ignores fingers, so no third finger
//   can cut the face-to-face short. A hero registering is never reserved.
// - The hint indexes the first two mergeable heroes only while there are two; with fewer it waits
//   a frame and looks again (during a merge run-up both heroes are out of the list).
// - A hero whose slot lies outside MData.CurrentSquad writes no slot (logged once per hero).
// - The four materials are optional: left unset, the highlight of a drop target is the selection
//   circle alone (the hero models are made of many parts with materials of their own).
// - Without MMeta a released hero stays where it lands and heroes do not wander (logged).
class ESHeroMerge : public Ambrel::Core::ECS::OnEntitySystem {
    ENGINE_OBJECT(ESHeroMerge, Ambrel::Core::ECS::OnEntitySystem)
public:
    static constexpr int DROP_SEARCH_SLOTS = 16;
    static constexpr float POP_UP_TIME = 0.75f;
    static constexpr float FACE_TO_FACE_TIME = 0.15f;
    static constexpr float SELECTION_FADE_TIME = 0.2f;
    static constexpr float WALK_EMPTY_RADIUS = 0.5f;
    static constexpr float HINT_TIMEOUT = 30.0f;

    ESHeroMerge();
    ~ESHeroMerge() override;

    // Tuning, set in the scene.
    Engine::Vector2 MinMaxWalkDelayTime{0.0f, 0.0f};
    float WalkingSpeed = 1.0f;
    float _dropSearchRadius = 0.0f;
    float _dropSearchLength = 1.25f;
    Engine::LayerMask _dragDropMask = Engine::LayerMask::Nothing();
    float _maxHoverHeight = 1.5f;
    float _timeToStartHover = 0.25f;
    float _timeToEndHover = 0.4f;
    Engine::AnimationCurve _startHoverCurve;
    Engine::AnimationCurve _endHoverCurve;
    float _mergeStartDistance = 0.4f;
    float _mergeAnimTime = 0.6f;
    Engine::Ref<Engine::Material> _normalHeadMaterial;
    Engine::Ref<Engine::Material> _selectedHeadMaterial;
    Engine::Ref<Engine::Material> _normalBodyMaterial;
    Engine::Ref<Engine::Material> _selectedBodyMaterial;

    // Drag streams of a hero (screen position in pixels).
    void OnBeginDrag(Ambrel::Core::ECS::Entity& entity, Engine::Vector3 position);
    void OnDrag(Ambrel::Core::ECS::Entity& entity, Engine::Vector3 position);
    void OnEndDrag(Ambrel::Core::ECS::Entity& entity, Engine::Vector3 position);

    // The drop target for a hero of `draggedTypeNum` searched from `castOrigin`: the nearest
    // same-level hero, else the nearest hero; never the owner of `originCollider`, never a
    // reserved hero; none when nothing is found.
    Ambrel::Core::ECS::Entity* CalculateClosestHero(Engine::Vector3 castOrigin, int draggedTypeNum,
                                                    const Engine::Collider* originCollider) const;

    void AnimateStartDragging(Ambrel::Core::ECS::Entity& entity);
    void AnimateStopDragging(Ambrel::Core::ECS::Entity& entity, std::function<void()> onComplete);
    void AnimateSplit(Ambrel::Core::ECS::Entity& hero, Ambrel::Core::ECS::Entity& target,
                      std::function<void()> onFinish);
    void AnimateMerge(Ambrel::Core::ECS::Entity& hero, Ambrel::Core::ECS::Entity& target,
                      std::function<void()> onComplete);
    void LoopWalkingWithDelay(Ambrel::Core::ECS::Entity& entity);
    void WalkToRandomEmptySpace(Ambrel::Core::ECS::Entity& entity, std::function<void()> onArrived);
    void AnimateSelection(Ambrel::Core::ECS::Entity& entity, bool show);
    void AnimateTurningToCamera(Ambrel::Core::ECS::Entity& entity, float duration);
    void ReturnHeroToPool(Components::CHero& hero);

    // Whether a hero takes part in a bump or merge that has not ended.
    bool IsReserved(const Ambrel::Core::ECS::Entity& entity) const;
    // The hero highlighted as the drop target, or none.
    Ambrel::Core::ECS::Entity* LastEntitySelectedByHover() const { return _lastEntitySelectedByHover.Get(); }

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Ambrel::Core::ECS::Entity& entity) override;

private:
    // The ground point under a screen position (y = 0); false when the camera's ray misses it.
    bool FingerToGround(Engine::Vector3 screen, Engine::Vector3& ground) const;
    void SetMaterials(Ambrel::Core::ECS::Entity& entity, bool selected) const;
    void WriteSlot(const Components::CHero& hero, int level);
    void Reserve(Ambrel::Core::ECS::Entity& a, Ambrel::Core::ECS::Entity& b);
    void Release(Ambrel::Core::ECS::Entity& entity);
    void ClearHover();
    void CompleteMerge(Ambrel::Core::ECS::Entity& hero, Ambrel::Core::ECS::Entity& target);
    int LevelCount() const;

    Engine::Task<void> SetUpHint();
    void WatchForHintHeroes();
    Engine::Routine HintLoop();

    Engine::Ref<AppManagers::MCamera> _mCamera;
    Engine::Ref<AppManagers::MConfig> _mConfig;
    Engine::Ref<AppManagers::MPool> _mPool;
    Engine::Ref<AppManagers::MData> _mData;
    Engine::Ref<AppManagers::MMeta> _mMeta;
    Engine::Ref<AppManagers::MWorld> _mWorld;
    Engine::Ref<Configs::HeroProgressionConfig> _progressionConfig;
    Engine::Ref<Ambrel::Core::ECS::Entity> _lastEntitySelectedByHover;
    Engine::Color _dragSelectionSRColor{1, 1, 1, 1};
    Engine::CompositeDisposable _tutorDisposable;
    std::vector<Engine::Ref<Ambrel::Core::ECS::Entity>> _reserved;
    bool _hintDone = false;
    bool _reportedNoMeta = false;
};

}  // namespace Tarnwick::Systems
