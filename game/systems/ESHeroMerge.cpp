/*
 * Runs the merge board: heroes wander between random free spots, can be dragged, and when dropped
 * on another hero either merge into one of the next level or step apart. A drop goes through
 * AnimateSplit, then for equal levels AnimateMerge and CompleteMerge, and both heroes stay in
 * _reserved until that chain ends. Walking, hovering and merging share one disposable group per
 * hero, so clearing it cancels whatever moves the hero; turning and the selection fade have their
 * own groups. Results are written to the squad slots in MData. A separate coroutine chain shows
 * the first-merge finger hint until a merge happens.
 */
#include "game/systems/ESHeroMerge.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/RoutineRunner.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reactive/Disposable.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitiesWithComponents.h"
#include "framework/ui/UIEntity.h"
#include "framework/ui/UIM.h"
#include "framework/ui/UIManager.h"
#include "game/components/CHero.h"
#include "game/components/CHeroView.h"
#include "game/components/CMergeHeroView.h"
#include "game/components/CMergeable.h"
#include "game/components/Draggable.h"
#include "game/components/HeroPartsLinks.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MCamera.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MMeta.h"
#include "game/managers/MPool.h"
#include "game/managers/MWorld.h"
#include "game/managers/Vibrations.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/utilities/Curves.h"

namespace Tarnwick::Systems {

using Ambrel::Core::ECS::Entity;
using Ambrel::Utilities::CorCol;
using Components::CHero;
using Components::CHeroView;
using Components::CMergeable;
using Components::CMergeHeroView;
using Components::MergeHeroViewState;
using Utilities::AnimationCurves::Curves;

ENGINE_REGISTER(ESHeroMerge, t) {
    // The system's set: an entity needs all four components to belong to it. AnimateMerge relies
    // on this when it disables CMergeable to take both heroes out.
    t.Declare(
        Ambrel::Core::ECS::OnEntitiesWithComponents::Of<CMergeable, CHeroView, CHero, CMergeHeroView>());
    t.Field("MinMaxWalkDelayTime", &ESHeroMerge::MinMaxWalkDelayTime)
        .Field("WalkingSpeed", &ESHeroMerge::WalkingSpeed)
        .Field("_dropSearchRadius", &ESHeroMerge::_dropSearchRadius)
        .Field("_dropSearchLength", &ESHeroMerge::_dropSearchLength)
        .Field("_dragDropMask", &ESHeroMerge::_dragDropMask)
        .Field("_maxHoverHeight", &ESHeroMerge::_maxHoverHeight)
        .Field("_timeToStartHover", &ESHeroMerge::_timeToStartHover)
        .Field("_timeToEndHover", &ESHeroMerge::_timeToEndHover)
        .Field("_startHoverCurve", &ESHeroMerge::_startHoverCurve)
        .Field("_endHoverCurve", &ESHeroMerge::_endHoverCurve)
        .Field("_mergeStartDistance", &ESHeroMerge::_mergeStartDistance)
        .Field("_mergeAnimTime", &ESHeroMerge::_mergeAnimTime)
        .Field("_normalHeadMaterial", &ESHeroMerge::_normalHeadMaterial)
        .Field("_selectedHeadMaterial", &ESHeroMerge::_selectedHeadMaterial)
        .Field("_normalBodyMaterial", &ESHeroMerge::_normalBodyMaterial)
        .Field("_selectedBodyMaterial", &ESHeroMerge::_selectedBodyMaterial);
}

namespace {

// Looked up by name at run time, so the system also works when no such type is registered;
// CompleteMerge then skips the preview.
const char* const HERO_PREVIEW_TYPE = "Tarnwick.UI.UIPHeroPreview";

// A timed 0..1 routine with an authored curve, or linear when the curve has no keys.
Engine::Routine Timed(float duration, const Engine::AnimationCurve* curve, CorCol::ValueUpdate update,
                      CorCol::Action done = {}) {
    // Written as a negated test so that NaN ends up as 0 as well as negative durations.
    if (!(duration > 0.0f)) duration = 0.0f;
    if (curve && curve->Length() > 0)
        return CorCol::LerpValue01(duration, *curve, std::move(update), std::move(done));
    return CorCol::LerpValue01(duration, std::move(update), std::move(done));
}

// Starts `routine`; clearing `group` stops it.
void StartIn(Engine::CompositeDisposable& group, Engine::Routine routine) {
    Engine::RoutineHandle handle = CorCol::Start(std::move(routine));
    Engine::Disposable::Create([handle] { handle.Stop(); }).AddTo(group);
}

Engine::Transform* ModelOf(const Entity& entity) {
    CHeroView* view = entity.EComponent<CHeroView>();
    return view ? view->ModelParentTrans.Get() : nullptr;
}

// Drops the height, so that a facing direction made from it turns a hero around the vertical axis
// without tilting it.
Engine::Vector3 Flat(Engine::Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

ESHeroMerge::ESHeroMerge() = default;
ESHeroMerge::~ESHeroMerge() = default;

// Without a progression the count is 0, so the merge test in OnEndDrag (level < LevelCount() - 1)
// fails for all levels from 0 up and dropped heroes just step apart.
int ESHeroMerge::LevelCount() const {
    const Configs::HeroProgressionConfig* p = _progressionConfig.Get();
    return p ? p->LevelCount() : 0;
}

// A reserved hero is taking part in a split or merge: the drag handlers ignore it and
// CalculateClosestHero does not offer it as a target. Comparison is by address, so an entry whose
// entity is gone matches nothing.
bool ESHeroMerge::IsReserved(const Entity& entity) const {
    for (const auto& r : _reserved)
        if (r.Get() == &entity) return true;
    return false;
}

// Checks before adding, so a hero has at most one entry.
void ESHeroMerge::Reserve(Entity& a, Entity& b) {
    if (!IsReserved(a)) _reserved.emplace_back(&a);
    if (!IsReserved(b)) _reserved.emplace_back(&b);
}

// Also drops entries whose entity no longer exists, which keeps the list from collecting dead
// references. Releasing a hero that is not reserved does no harm.
void ESHeroMerge::Release(Entity& entity) {
    std::erase_if(_reserved,
                  [&entity](const Engine::Ref<Entity>& r) { return !r.Get() || r.Get() == &entity; });
}

// --- Start-up and registration ---

Engine::Task<> ESHeroMerge::OnSystemEnable() {
    using Ambrel::Core::ManagersCore::Managers;
    // The system can be destroyed during any of the waits below. Each result is therefore kept in
    // a local and stored in its field only after self has been checked. The fields fill one after
    // another, which is why the other methods test each manager for null.
    Engine::Ref<ESHeroMerge> self(this);
    auto* camera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    if (!self) co_return;
    _mCamera = camera;
    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    if (!self) co_return;
    _mConfig = config;
    auto* pool = co_await Managers::ResolveAsync<AppManagers::MPool>();
    if (!self) co_return;
    _mPool = pool;
    auto* data = co_await Managers::ResolveAsync<AppManagers::MData>();
    if (!self) co_return;
    _mData = data;
    auto* meta = co_await Managers::ResolveAsync<AppManagers::MMeta>();
    if (!self) co_return;
    _mMeta = meta;
    auto* world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    if (!self) co_return;
    _mWorld = world;
    // The progression comes from MConfig, so it can be read only once that wait is over; no config
    // means no progression and no merging.
    _progressionConfig = config ? config->HeroProgression() : nullptr;
    if (!camera) LogError("No MCamera: merge heroes cannot be carried");
    if (!data) LogError("No MData: squad slots are not kept");
    if (!_progressionConfig) LogError("No hero progression (MConfig is missing): heroes do not merge");
    // Started last because it reads _mData straight away. It is not awaited: it may wait up to
    // HINT_TIMEOUT for the finger, and enabling the system must not depend on that.
    SetUpHint().Forget();
}

// Prepares a hero each time it enters the set, including the return of a merge survivor. The
// subscriptions hang on the entity's registration and capture weak-checked Refs, so an event
// arriving after the system or the hero is gone does nothing.
void ESHeroMerge::OnEntityRegistered(Entity& entity) {
    CMergeable* mergeable = entity.EComponent<CMergeable>();
    CHero* hero = entity.EComponent<CHero>();
    if (!mergeable || !hero) return;
    // A hero coming (back) into the set starts free, whatever it took part in before.
    Release(entity);
    Engine::Ref<ESHeroMerge> self(this);
    Engine::Ref<Entity> ref(&entity);
    if (Components::Draggable* drag = mergeable->MainDraggable.Get()) {
        AddToEntityDisposable(entity, drag->OnBeginDrag.Subscribe([self, ref](const Engine::Vector3& p) {
            if (self && ref) self->OnBeginDrag(*ref.Get(), p);
        }));
        AddToEntityDisposable(entity, drag->OnDrag.Subscribe([self, ref](const Engine::Vector3& p) {
            if (self && ref) self->OnDrag(*ref.Get(), p);
        }));
        AddToEntityDisposable(entity, drag->OnEndDrag.Subscribe([self, ref](const Engine::Vector3& p) {
            if (self && ref) self->OnEndDrag(*ref.Get(), p);
        }));
    }
    if (Engine::SpriteRenderer* circle = mergeable->SelectionCircleSR.Get()) {
        // One colour is shared by the whole system, so the circle registered last decides it. Its
        // alpha doesn't matter, because AnimateSelection sets alpha to 1 or 0 itself; a circle
        // left faded out by an earlier use still gives the right tint.
        _dragSelectionSRColor = circle->GetColor();
        circle->SetEnabled(false);
    }
    if (Engine::Transform* model = ModelOf(entity)) {
        // The rotation is reset before the turn starts, because AnimateTurningToCamera takes the
        // model's current rotation as its starting point.
        model->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
        AnimateTurningToCamera(entity, 0.75f);
        // Clears a hover height or offset the model may still have from before.
        model->SetLocalPosition({0, 0, 0});
        Engine::Ref<Engine::Transform> m(model);
        // The hero pops up from nothing; held by this registration.
        Engine::RoutineHandle pop = CorCol::Start(Timed(POP_UP_TIME, Curves::FastIn(), [m](float v) {
            if (Engine::Transform* t = m.Get()) t->SetLocalScale({v, v, v});
        }));
        // Kept apart from ExternalAnimationDisposable on purpose: LoopWalkingWithDelay at the end
        // of this method clears that group and would stop the pop-up, leaving the hero tiny.
        AddToEntityDisposable(entity, Engine::Disposable::Create([pop] { pop.Stop(); }));
    }
    Engine::Ref<CHero> heroRef(hero);
    // While the hero is registered, a level change goes to its squad slot through this
    // subscription. During a merge it is not registered, which is why CompleteMerge calls
    // WriteSlot directly.
    AddToEntityDisposable(entity, hero->Level.Subscribe([self, heroRef](const int32_t& level) {
        if (self && heroRef) self->WriteSlot(*heroRef.Get(), level);
    }));
    LoopWalkingWithDelay(entity);
}

// Stores the level in the slot given by the hero's OrderID. With a squad of 15 the accepted slots
// are 0 to 14; others are logged and nothing is written.
void ESHeroMerge::WriteSlot(const CHero& hero, int level) {
    AppManagers::MData* data = _mData.Get();
    if (!data) return;
    // The negative test comes first, since a negative OrderID cast to size_t would become a huge
    // number.
    if (hero.OrderID < 0 || size_t(hero.OrderID) >= data->CurrentSquad.size()) {
        LogError("Hero slot " + std::to_string(hero.OrderID) + " is outside the squad of " +
                 std::to_string(data->CurrentSquad.size()));
        return;
    }
    data->CurrentSquad[size_t(hero.OrderID)].SetValue(level);
}

// --- Finger and drop search ---

bool ESHeroMerge::FingerToGround(Engine::Vector3 screen, Engine::Vector3& ground) const {
    // Casts a ray from the merge camera through the screen point and meets it with the plane y =
    // 0. On false, with no camera or no hit on the plane, `ground` is left untouched, so callers
    // use it only after true.
    const AppManagers::MCamera* camera = _mCamera.Get();
    const Engine::Camera* cam = camera ? camera->MergeCamera() : nullptr;
    if (!cam) return false;
    Engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
    float distance = 0.0f;
    if (!Engine::Math::RayPlane(ray.origin, ray.direction, {0, 0, 0}, {0, 1, 0}, distance)) return false;
    ground = ray.GetPoint(distance);
    // Removes the small rounding error of the hit point, so a hero moved by it keeps to the
    // board's height.
    ground.y = 0.0f;
    return true;
}

// Finds the hero a drop would land on, or null. It sweeps a capsule from the cast origin along the
// line away from the camera, so it hits what the dragged hero covers on the screen. A hero of the
// same level wins over a nearer one of another level; among equals the nearest wins.
Entity* ESHeroMerge::CalculateClosestHero(Engine::Vector3 castOrigin, int draggedTypeNum,
                                          const Engine::Collider* originCollider) const {
    const AppManagers::MCamera* camera = _mCamera.Get();
    const Engine::Transform* camT = camera ? camera->MergeCamT() : nullptr;
    if (!camT) return nullptr;
    Engine::Vector3 d = castOrigin - camT->GetPosition();
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The camera sits exactly on the origin, or a coordinate is NaN: there is no direction to cast
    // along.
    if (!(len > 0.0f)) return nullptr;
    d /= len;
    // Fixed buffer on the stack, because this runs for each drag event. At most DROP_SEARCH_SLOTS
    // colliders are looked at.
    Engine::Collider* found[DROP_SEARCH_SLOTS] = {};
    const int n = Engine::Physics::OverlapCapsuleNonAlloc(
        castOrigin, castOrigin + d * _dropSearchLength, _dropSearchRadius, found, DROP_SEARCH_SLOTS,
        _dragDropMask, Engine::QueryTriggerInteraction::Collide);
    Entity* result = nullptr;
    float best = FLT_MAX;
    bool foundSame = false;
    for (int i = 0; i < n; ++i) {
        Engine::Collider* c = found[i];
        // The dragged hero's own collider lies at the origin and would otherwise be the nearest
        // hit.
        if (!c || c == originCollider) continue;
        // The Entity is expected on the direct parent of the collider's object; colliders built
        // differently are skipped.
        Engine::Transform* parent = c->GetTransform().GetParent();
        Entity* candidate = parent ? parent->GetGameObject().GetComponent<Entity>() : nullptr;
        if (!candidate || IsReserved(*candidate)) continue;
        const CHero* hero = candidate->EComponent<CHero>();
        if (!hero) continue;
        const bool same = hero->Level.Value() == draggedTypeNum;
        Engine::Vector3 delta = c->GetTransform().GetPosition() - castOrigin;
        // Squared distance is enough for comparing and saves the root.
        const float dist = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
        // The first hero of the same level resets the best distance, so it is taken even when
        // farther away. For example, hits in the order other level at 1, same level at 9, other
        // level at 0.5 (squared) give the second: it replaces the first after the reset, and the
        // third is refused because foundSame is set.
        if (same && !foundSame) best = FLT_MAX;
        if (dist <= best && (same || !foundSame)) {
            result = candidate;
            best = dist;
        }
        foundSame = foundSame || same;
    }
    return result;
}

// Swaps the materials of the body and head models that belong to the hero's current level. Since
// the level picks the parts, a highlight has to be removed before the level changes, or the old
// parts would keep it; AnimateSplit does so before CompleteMerge raises the level.
void ESHeroMerge::SetMaterials(Entity& entity, bool selected) const {
    Engine::Material* body = (selected ? _selectedBodyMaterial : _normalBodyMaterial).Get();
    Engine::Material* head = (selected ? _selectedHeadMaterial : _normalHeadMaterial).Get();
    if (!body && !head) return;
    const CHero* hero = entity.EComponent<CHero>();
    const CHeroView* view = entity.EComponent<CHeroView>();
    const Configs::HeroProgressionConfig* p = _progressionConfig.Get();
    const HeroPartsLinksContainer* links = view ? view->Links.Get() : nullptr;
    if (!hero || !links || !p) return;
    const int level = hero->Level.Value();
    // GetTypeByLevel is called only with levels from 0 to LevelCount() - 1.
    if (level < 0 || level >= p->LevelCount()) return;
    const HeroPartsLinks* parts = links->HeroPartLinks.Find(p->GetTypeByLevel(level));
    if (!parts) return;
    auto apply = [](Engine::GameObject* model, Engine::Material* material) {
        if (!model || !material) return;
        std::vector<Engine::SkinnedMeshRenderer*> renderers;
        model->GetComponentsInChildren(renderers, true);
        for (Engine::SkinnedMeshRenderer* r : renderers)
            r->SetSharedMaterial(material);
    };
    apply(parts->BodyModel.Get(), body);
    apply(parts->HeadModel.Get(), head);
}

// Gives the last hovered hero its normal materials back and forgets it. If that hero is gone, just
// the reference is reset.
void ESHeroMerge::ClearHover() {
    if (Entity* last = _lastEntitySelectedByHover.Get()) SetMaterials(*last, false);
    _lastEntitySelectedByHover = nullptr;
}

// --- Drag ---

void ESHeroMerge::OnBeginDrag(Entity& entity, Engine::Vector3 position) {
    // The hero is in the middle of a split or merge, whose routine sets its position; a drag would
    // fight with it.
    if (IsReserved(entity)) return;
    CMergeable* mergeable = entity.EComponent<CMergeable>();
    if (!mergeable) return;
    Engine::Vector3 ground;
    // Keeps the distance between finger and hero, so the hero doesn't jump under the finger. A
    // hero at (2, 0, 3) touched at ground point (1.5, 0, 2) gets the offset (0.5, 0, 1); when the
    // finger reaches (4, 0, 4), OnDrag puts the hero at (4.5, 0, 5).
    if (FingerToGround(position, ground))
        mergeable->CurDragOffset = Flat(entity.GetTransform().GetPosition() - ground);
    AnimateStartDragging(entity);
}

// Moves the hero with the finger and highlights the hero it would be dropped on. The hero's root
// follows the finger while AnimateStartDragging raises the model inside it, so the two don't
// disturb each other.
void ESHeroMerge::OnDrag(Entity& entity, Engine::Vector3 position) {
    if (IsReserved(entity)) return;
    CMergeable* mergeable = entity.EComponent<CMergeable>();
    CHero* hero = entity.EComponent<CHero>();
    if (!mergeable || !hero) return;
    Engine::Vector3 ground;
    if (FingerToGround(position, ground))
        entity.GetTransform().SetPosition(ground + mergeable->CurDragOffset);
    // A hero without a cast origin searches from its own position instead.
    const Engine::Transform* origin = mergeable->MergeCastOrigin.Get();
    Entity* target =
        CalculateClosestHero(origin ? origin->GetPosition() : entity.GetTransform().GetPosition(),
                             hero->Level.Value(), mergeable->DragCollider.Get());
    if (target) SetMaterials(*target, true);
    Entity* last = _lastEntitySelectedByHover.Get();
    // Restores the previous target only if it changed; otherwise the highlight set just above
    // would be lost at once.
    if (last && last != target) SetMaterials(*last, false);
    _lastEntitySelectedByHover = target;
}

// Decides what a drop does. With no target the hero lands and goes on wandering; with one, both
// heroes are reserved and stepped apart, and the continuation passed to AnimateSplit either merges
// them or sets them free.
void ESHeroMerge::OnEndDrag(Entity& entity, Engine::Vector3 position) {
    (void)position;
    if (IsReserved(entity)) return;
    CMergeable* mergeable = entity.EComponent<CMergeable>();
    CHero* hero = entity.EComponent<CHero>();
    CHeroView* view = entity.EComponent<CHeroView>();
    if (!mergeable || !hero || !view) return;
    view->ExternalAnimationDisposable.Clear();
    const Engine::Transform* origin = mergeable->MergeCastOrigin.Get();
    // Searched again instead of reusing the hovered hero, since heroes may have walked off or been
    // reserved after the last drag event.
    Entity* target =
        CalculateClosestHero(origin ? origin->GetPosition() : entity.GetTransform().GetPosition(),
                             hero->Level.Value(), mergeable->DragCollider.Get());
    ClearHover();
    Engine::Ref<ESHeroMerge> self(this);
    Engine::Ref<Entity> heroRef(&entity);
    // Nothing to merge with. Once the hero has landed, a spot inside the spawn bounds is accepted
    // and the wait begun by AnimateStopDragging goes on. Outside them the hero walks back at once.
    if (!target) {
        AnimateStopDragging(entity, [self, heroRef] {
            ESHeroMerge* s = self.Get();
            Entity* e = heroRef.Get();
            if (!s || !e) return;
            AppManagers::MMeta* meta = s->_mMeta.Get();
            if (!meta || meta->CheckIfInSpawnBounds(e->GetTransform().GetPosition())) return;
            // Cancels the pending wait for the next walk. Otherwise it would start a second walk
            // while this one is still moving the hero.
            if (CHeroView* v = e->EComponent<CHeroView>()) v->ExternalAnimationDisposable.Clear();
            s->WalkToRandomEmptySpace(*e, [self, heroRef] {
                if (self && heroRef) self->LoopWalkingWithDelay(*heroRef.Get());
            });
        });
        return;
    }
    const CHero* targetHero = target->EComponent<CHero>();
    const int level = hero->Level.Value();
    // The top level can't merge further. With 10 levels (0 to 9), two heroes of level 8 give one
    // of level 9, while two of level 9 fail 9 < 9 and just step apart.
    const bool merge = targetHero && targetHero->Level.Value() == level && level < LevelCount() - 1;
    // Reserved before any animation starts, so neither hero can be dragged or chosen as a target
    // until Release.
    Reserve(entity, *target);
    Engine::Ref<Entity> targetRef(target);
    std::function<void()> finish;
    if (merge) {
        // The reservation is kept through both stages and ended in CompleteMerge.
        finish = [self, heroRef, targetRef] {
            if (!self || !heroRef || !targetRef) return;
            self->AnimateMerge(*heroRef.Get(), *targetRef.Get(), [self, heroRef, targetRef] {
                if (self && heroRef && targetRef) self->CompleteMerge(*heroRef.Get(), *targetRef.Get());
            });
        };
    } else {
        finish = [self, heroRef, targetRef] {
            ESHeroMerge* s = self.Get();
            if (!s) return;
            // The two are handled independently: if one is gone by now, the other is still
            // released and wanders again.
            for (const Engine::Ref<Entity>& r : {heroRef, targetRef}) {
                Entity* e = r.Get();
                if (!e) continue;
                s->Release(*e);
                if (CMergeHeroView* v = e->EComponent<CMergeHeroView>())
                    v->State.SetValue(MergeHeroViewState::Idle);
                s->LoopWalkingWithDelay(*e);
                s->AnimateTurningToCamera(*e, 0.25f);
            }
        };
    }
    AnimateSplit(entity, *target, std::move(finish));
}

// --- Animations ---

void ESHeroMerge::AnimateStartDragging(Entity& entity) {
    CHeroView* view = entity.EComponent<CHeroView>();
    if (!view) return;
    // Stops a walk, a wait for the next walk or an unfinished landing before the hover begins.
    view->ExternalAnimationDisposable.Clear();
    if (CMergeHeroView* v = entity.EComponent<CMergeHeroView>())
        v->State.SetValue(MergeHeroViewState::Dangling);
    AnimateSelection(entity, true);
    Engine::Transform* model = view->ModelParentTrans.Get();
    if (!model) return;
    Engine::Ref<Engine::Transform> m(model);
    // Starts from the current height, so a hero picked up again while still coming down rises from
    // there without a jump.
    const float from = model->GetLocalPosition().y;
    const float to = _maxHoverHeight;
    StartIn(view->ExternalAnimationDisposable,
            Timed(_timeToStartHover, &_startHoverCurve, [m, from, to](float v) {
                if (Engine::Transform* t = m.Get()) {
                    // Reads the position anew and changes only y, leaving x and z to other code.
                    Engine::Vector3 p = t->GetLocalPosition();
                    p.y = Engine::Math::Lerp(from, to, v);
                    t->SetLocalPosition(p);
                }
            }));
}

// Lowers the model, fades the selection and resumes wandering. onComplete is called when the model
// is down, or at once when there is no model.
void ESHeroMerge::AnimateStopDragging(Entity& entity, std::function<void()> onComplete) {
    CHeroView* view = entity.EComponent<CHeroView>();
    if (!view) return;
    // Has to come before the landing is started: it clears the group that the landing is added to,
    // and would stop it if called afterwards.
    LoopWalkingWithDelay(entity);
    if (CMergeHeroView* v = entity.EComponent<CMergeHeroView>()) v->State.SetValue(MergeHeroViewState::Idle);
    AnimateSelection(entity, false);
    Engine::Transform* model = view->ModelParentTrans.Get();
    if (!model) {
        if (onComplete) onComplete();
        return;
    }
    Engine::Ref<Engine::Transform> m(model);
    const float from = model->GetLocalPosition().y;
    StartIn(view->ExternalAnimationDisposable, Timed(
                                                   _timeToEndHover, &_endHoverCurve,
                                                   [m, from](float v) {
                                                       if (Engine::Transform* t = m.Get()) {
                                                           Engine::Vector3 p = t->GetLocalPosition();
                                                           p.y = Engine::Math::Lerp(from, 0.0f, v);
                                                           t->SetLocalPosition(p);
                                                       }
                                                   },
                                                   std::move(onComplete)));
}

// Moves both heroes to opposite sides of their midpoint, facing each other, and calls onFinish at
// the end. With the hero at (4, 0, 0), the target at (2, 0, 0) and _mergeStartDistance 1.5, the
// midpoint is (3, 0, 0) and the goals are (4.5, 0, 0) and (1.5, 0, 0). Used for merging and
// non-merging drops alike.
void ESHeroMerge::AnimateSplit(Entity& hero, Entity& target, std::function<void()> onFinish) {
    CHeroView* hv = hero.EComponent<CHeroView>();
    CHeroView* tv = target.EComponent<CHeroView>();
    if (!hv || !tv) return;
    AnimateSelection(hero, false);
    AnimateSelection(target, false);
    // Ends the hero's hover and the target's walk, either of which would go on moving them against
    // this routine.
    hv->ExternalAnimationDisposable.Clear();
    tv->ExternalAnimationDisposable.Clear();
    const Engine::Vector3 h = hero.GetTransform().GetPosition();
    const Engine::Vector3 t = target.GetTransform().GetPosition();
    Engine::Vector3 d = h - t;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Two heroes on the same spot face each other along the board's x axis.
    d = len > 1e-5f ? d / len : Engine::Vector3(1, 0, 0);
    const Engine::Vector3 mid = (h + t) * 0.5f;
    const Engine::Vector3 heroGoal = mid + d * _mergeStartDistance;
    const Engine::Vector3 targetGoal = mid - d * _mergeStartDistance;
    Engine::Transform* hm = hv->ModelParentTrans.Get();
    Engine::Transform* tm = tv->ModelParentTrans.Get();
    const Engine::Vector3 flat = Flat(d);
    // d points from the target to the hero, so the hero looks along -d and the target along d.
    // Skipped when they differ in height alone, as a zero vector gives no direction.
    if (hm && (flat.x != 0.0f || flat.z != 0.0f)) hm->SetRotation(Engine::Math::LookRotation(-flat));
    if (tm && (flat.x != 0.0f || flat.z != 0.0f)) tm->SetRotation(Engine::Math::LookRotation(flat));
    // The model offsets shrink to zero along the way, which lowers the dangling hero while it
    // moves.
    const Engine::Vector3 hmFrom = hm ? hm->GetLocalPosition() : Engine::Vector3(0);
    const Engine::Vector3 tmFrom = tm ? tm->GetLocalPosition() : Engine::Vector3(0);
    Engine::Ref<Engine::Transform> hr(&hero.GetTransform()), tr(&target.GetTransform()), hmr(hm), tmr(tm);
    // One routine in the hero's group moves both heroes, so clearing the target's group doesn't
    // stop it.
    StartIn(hv->ExternalAnimationDisposable, Timed(
                                                 FACE_TO_FACE_TIME, Curves::EaseInOut(),
                                                 [=](float v) {
                                                     const float c = Engine::Math::Clamp01(v);
                                                     if (Engine::Transform* x = hr.Get())
                                                         x->SetPosition(h + (heroGoal - h) * c);
                                                     if (Engine::Transform* x = tr.Get())
                                                         x->SetPosition(t + (targetGoal - t) * c);
                                                     if (Engine::Transform* x = hmr.Get())
                                                         x->SetLocalPosition(hmFrom * (1.0f - c));
                                                     if (Engine::Transform* x = tmr.Get())
                                                         x->SetLocalPosition(tmFrom * (1.0f - c));
                                                 },
                                                 std::move(onFinish)));
}

// Draws both heroes together at their midpoint, then brings back the dragged one as the survivor.
// The target stays disabled here; CompleteMerge, called through onComplete, sends it to the pool.
void ESHeroMerge::AnimateMerge(Entity& hero, Entity& target, std::function<void()> onComplete) {
    CHeroView* hv = hero.EComponent<CHeroView>();
    CHeroView* tv = target.EComponent<CHeroView>();
    if (!hv || !tv) return;
    if (CMergeHeroView* v = hero.EComponent<CMergeHeroView>()) v->State.SetValue(MergeHeroViewState::Merging);
    if (CMergeHeroView* v = target.EComponent<CMergeHeroView>())
        v->State.SetValue(MergeHeroViewState::Merging);
    // Takes both out of the system's set for the run-up. HintLoop also sees this, as it counts
    // enabled mergeable heroes.
    hero.DisableComponent<CMergeable>();
    target.DisableComponent<CMergeable>();
    hv->ExternalAnimationDisposable.Clear();
    tv->ExternalAnimationDisposable.Clear();
    const Engine::Vector3 h = hero.GetTransform().GetPosition();
    const Engine::Vector3 t = target.GetTransform().GetPosition();
    const Engine::Vector3 c = (h + t) * 0.5f;
    Engine::Ref<Engine::Transform> hr(&hero.GetTransform()), tr(&target.GetTransform());
    Engine::Ref<ESHeroMerge> self(this);
    Engine::Ref<Entity> heroRef(&hero);
    // Held by the hero alone: it outlives both heroes leaving the set.
    StartIn(hv->ExternalAnimationDisposable,
            Timed(
                _mergeAnimTime, Curves::SlowIn(),
                [=](float v) {
                    // The heroes hold still until the eased value passes 0.1 and then trail it by
                    // 0.1: 0.5 gives 0.4, and 1 gives 0.9. The completion below covers the rest by
                    // placing the survivor exactly on c.
                    const float k = Engine::Math::Clamp01(v - 0.1f);
                    if (Engine::Transform* x = hr.Get()) x->SetPosition(h + (c - h) * k);
                    if (Engine::Transform* x = tr.Get()) x->SetPosition(t + (c - t) * k);
                },
                [self, heroRef, c, onComplete = std::move(onComplete)] {
                    ESHeroMerge* s = self.Get();
                    Entity* e = heroRef.Get();
                    if (!s || !e) return;
                    e->GetTransform().SetPosition(c);
                    // The walk and split code turn and shift the model, so it is put back in the
                    // centre of its root, facing along -z.
                    if (Engine::Transform* m = ModelOf(*e)) {
                        m->SetLocalPosition({0, 0, 0});
                        m->SetForward({0, 0, -1});
                    }
                    // Lets the survivor into the set again, where OnEntityRegistered sets up its
                    // drag and level subscriptions anew.
                    e->EnableComponent<CMergeable>();
                    if (CMergeHeroView* v = e->EComponent<CMergeHeroView>()) {
                        v->State.SetValue(MergeHeroViewState::Idle);
                        v->PlayMergeVisuals.OnNext(Engine::Unit{});
                    }
                    s->LoopWalkingWithDelay(*e);
                    AppManagers::Vibrations::PlayVibration(Configs::VibrationsTypes::Spawn);
                    // Published before onComplete, so a listener that reads the hero's level right
                    // away still gets the one from before the merge.
                    Events::HeroMerged.OnNext(Engine::Ref<Entity>(e));
                    if (onComplete) onComplete();
                }));
}

// Turns the finished animation into data: the survivor goes up one level and the other hero goes
// back to the pool. Two heroes of level 3 in slots 2 and 5, with the one from slot 2 dragged,
// leave level 4 in slot 2 and -1 in slot 5.
void ESHeroMerge::CompleteMerge(Entity& hero, Entity& target) {
    CHero* h = hero.EComponent<CHero>();
    CHero* t = target.EComponent<CHero>();
    // Both reservations end before the early return, so a missing CHero can't leave an entity
    // blocked.
    Release(hero);
    Release(target);
    if (!h) return;
    const int level = h->Level.Value() + 1;
    h->Level.SetValue(level);
    // The survivor is out of the set until the end of the frame: its slot is written here.
    WriteSlot(*h, level);
    // The strict comparison makes the preview appear once for each new highest level; reaching the
    // same level again shows nothing.
    if (AppManagers::MData* data = _mData.Get(); data && data->MaxHeroLevelReached.Value() < level) {
        data->MaxHeroLevelReached.SetValue(level);
        // The preview hero is switched before the panel is shown, so the panel opens on the new
        // level.
        if (AppManagers::MCamera* camera = _mCamera.Get()) camera->SetPreviewHeroTypeView(level);
        if (const Engine::TypeInfo* type = Engine::TypeRegistry::Find(HERO_PREVIEW_TYPE)) {
            if (auto* ui =
                    Ambrel::Core::ManagersCore::Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>())
                if (Ambrel::Core::UI::UIEntity* preview = ui->ResolveUIEntity(*type))
                    preview->Show(true).Forget();
        }
    }
    AnimateTurningToCamera(hero, 0.25f);
    // Done last, after everything that concerns the survivor.
    if (t) ReturnHeroToPool(*t);
}

void ESHeroMerge::ReturnHeroToPool(CHero& hero) {
    // Read before the despawn, so that clearing the slot doesn't depend on what the pooled hero
    // holds afterwards.
    const int32_t slot = hero.OrderID;
    // Without a pool the object is merely deactivated, which still takes it off the board.
    if (AppManagers::MPool* pool = _mPool.Get())
        pool->Despawn(&hero);
    else
        hero.GetGameObject().SetActive(false);
    // -1 marks the slot as empty; hero levels start at 0.
    if (AppManagers::MData* data = _mData.Get();
        data && slot >= 0 && size_t(slot) < data->CurrentSquad.size())
        data->CurrentSquad[size_t(slot)].SetValue(-1);
}

// Runs the wandering cycle: wait a random time, walk to a free spot, then call itself again on
// arrival. It clears the hero's group first, so at most one cycle runs per hero however often it
// is called.
void ESHeroMerge::LoopWalkingWithDelay(Entity& entity) {
    CHeroView* view = entity.EComponent<CHeroView>();
    if (!view) return;
    view->ExternalAnimationDisposable.Clear();
    // Without MMeta there is no free spot to ask for. The flag keeps this to one error instead of
    // one for each hero.
    if (!_mMeta) {
        if (!_reportedNoMeta) LogError("No MMeta: merge heroes do not wander");
        _reportedNoMeta = true;
        return;
    }
    // Accepts the limits in either order and never waits a negative time: (5, 2) gives 2 to 5,
    // (-1, 3) gives 0 to 3, and (-3, -1) gives 0.
    const float lo = std::max(0.0f, std::min(MinMaxWalkDelayTime.x, MinMaxWalkDelayTime.y));
    const float hi = std::max(lo, std::max(MinMaxWalkDelayTime.x, MinMaxWalkDelayTime.y));
    const float delay = Engine::Random::Range(lo, hi);
    Engine::Ref<ESHeroMerge> self(this);
    Engine::Ref<Entity> ref(&entity);
    StartIn(view->ExternalAnimationDisposable, CorCol::DelayAction(delay, [self, ref] {
                if (!self || !ref) return;
                self->WalkToRandomEmptySpace(*ref.Get(), [self, ref] {
                    if (self && ref) self->LoopWalkingWithDelay(*ref.Get());
                });
            }));
}

// Walks in a straight line to a random free spot and calls onArrived there. It doesn't clear the
// hero's group itself, so a caller must make sure that no other movement is running in it.
void ESHeroMerge::WalkToRandomEmptySpace(Entity& entity, std::function<void()> onArrived) {
    CHeroView* view = entity.EComponent<CHeroView>();
    AppManagers::MMeta* meta = _mMeta.Get();
    if (!view || !meta) return;
    if (CMergeHeroView* v = entity.EComponent<CMergeHeroView>())
        v->State.SetValue(MergeHeroViewState::Walking);
    const Engine::Vector3 s = entity.GetTransform().GetPosition();
    const Engine::Vector3 g = meta->GetRandomEmptyPositionInSpawnBounds(WALK_EMPTY_RADIUS);
    const Engine::Vector3 along = g - s;
    const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    const Engine::Vector3 flat = Flat(along);
    // When the goal equals the current spot there is no direction to look in, and the model keeps
    // its rotation.
    if (Engine::Transform* m = ModelOf(entity); m && (flat.x != 0.0f || flat.z != 0.0f))
        m->SetRotation(Engine::Math::LookRotation(flat));
    // A speed that is not above 0 would never arrive: the hero steps there at once.
    const float duration = WalkingSpeed > 0.0f ? length / WalkingSpeed : 0.0f;
    Engine::Ref<Engine::Transform> root(&entity.GetTransform());
    Engine::Ref<ESHeroMerge> self(this);
    Engine::Ref<Entity> ref(&entity);
    StartIn(view->ExternalAnimationDisposable,
            CorCol::LerpValue01(
                duration,
                [root, s, g](float v) {
                    if (Engine::Transform* t = root.Get())
                        t->SetPosition(s + (g - s) * Engine::Math::Clamp01(v));
                },
                [self, ref, onArrived = std::move(onArrived)] {
                    ESHeroMerge* sys = self.Get();
                    Entity* e = ref.Get();
                    if (!sys || !e) return;
                    if (CMergeHeroView* v = e->EComponent<CMergeHeroView>())
                        v->State.SetValue(MergeHeroViewState::Idle);
                    // Started in the turning group, so it carries on although onArrived may clear
                    // the movement group right after it.
                    sys->AnimateTurningToCamera(*e, 0.25f);
                    if (onArrived) onArrived();
                }));
}

// Switches the highlight materials at once and fades the circle in or out. A new call replaces a
// fade still running on the same hero.
void ESHeroMerge::AnimateSelection(Entity& entity, bool show) {
    SetMaterials(entity, show);
    CMergeable* mergeable = entity.EComponent<CMergeable>();
    Engine::SpriteRenderer* circle = mergeable ? mergeable->SelectionCircleSR.Get() : nullptr;
    if (!circle) return;
    mergeable->SelectionAnimDisposable().Clear();
    // Starts from the colour shown now, so reversing a half-finished fade doesn't flash.
    const Engine::Color from = circle->GetColor();
    Engine::Color to = _dragSelectionSRColor;
    to.a = show ? 1.0f : 0.0f;
    // The renderer is enabled before fading in, but disabled only once the fade-out has ended;
    // doing it earlier would cut the fade off.
    if (show) circle->SetEnabled(true);
    Engine::Ref<Engine::SpriteRenderer> c(circle);
    StartIn(mergeable->SelectionAnimDisposable(), Timed(
                                                      SELECTION_FADE_TIME, Curves::EaseInOut(),
                                                      [c, from, to](float v) {
                                                          if (Engine::SpriteRenderer* r = c.Get())
                                                              r->SetColor(Engine::Color::Lerp(from, to, v));
                                                      },
                                                      [c, show] {
                                                          if (Engine::SpriteRenderer* r = c.Get(); r && !show)
                                                              r->SetEnabled(false);
                                                      }));
}

// Turns the model to a slightly random heading, up to 30 degrees either side of 180, so the heroes
// don't all stand alike. It has its own group and can run together with walking or landing.
void ESHeroMerge::AnimateTurningToCamera(Entity& entity, float duration) {
    CHeroView* view = entity.EComponent<CHeroView>();
    Engine::Transform* model = view ? view->ModelParentTrans.Get() : nullptr;
    if (!model) return;
    view->TurningAnimationDisposable.Clear();
    const Engine::Quaternion from = model->GetRotation();
    const Engine::Quaternion to = Engine::Math::AngleAxis(Engine::Random::Range(150.0f, 210.0f), {0, 1, 0});
    Engine::Ref<Engine::Transform> m(model);
    StartIn(view->TurningAnimationDisposable, Timed(duration, Curves::EaseInOut(), [m, from, to](float v) {
                if (Engine::Transform* t = m.Get())
                    t->SetRotation(Engine::Math::Lerp(from, to, Engine::Math::Clamp01(v)));
            }));
}

// --- First-merge hint ---

Engine::Task<void> ESHeroMerge::SetUpHint() {
    AppManagers::MData* data = _mData.Get();
    // Step 2 or later means the hint has been dealt with, and nothing is set up.
    if (!data || data->TutorialStepCompleted.Value() > 1) co_return;
    Engine::Ref<ESHeroMerge> self(this);
    UI::UIPTutorFinger* finger =
        co_await Ambrel::Core::UI::UIM::ResolveUIEntityAsync<UI::UIPTutorFinger>(HINT_TIMEOUT);
    // The system, the finger or the data may be missing after the wait, so all three are checked
    // again before subscribing.
    if (!self || !finger || !self->_mData) co_return;
    Engine::Ref<UI::UIPTutorFinger> fingerRef(finger);
    _hintDone = false;
    // The hint begins when the tutorial reaches step 1 and no merge has been made since it was set
    // up.
    Engine::Disposable steps = _mData->TutorialStepCompleted.Subscribe([self](const int32_t& step) {
        if (self && step == 1 && !self->_hintDone) self->WatchForHintHeroes();
    });
    _tutorDisposable.Add(std::move(steps));
    // The hint ends with the system as well.
    LifetimeDisposables.Add(Engine::Disposable::Create([self] {
        if (self) self->_tutorDisposable.Clear();
    }));
    // The first merge ends the hint, whether or not the finger is already on the screen.
    _tutorDisposable.Add(Events::HeroMerged.Subscribe([self, fingerRef](const Engine::Ref<Entity>&) {
        ESHeroMerge* s = self.Get();
        if (!s || s->_hintDone) return;
        // Set before the step is raised below, so a step change can't start the watch again.
        s->_hintDone = true;
        s->_tutorDisposable.Clear();
        if (UI::UIPTutorFinger* f = fingerRef.Get()) f->Hide(true).Forget();
        if (AppManagers::MData* d = s->_mData.Get())
            d->TutorialStepCompleted.SetValue(d->TutorialStepCompleted.Value() + 1);
    }));
}

// Waits until two mergeable heroes are on the board, then shows the finger and starts HintLoop.
// Both routines hang on _tutorDisposable, so clearing it stops the hint at either stage.
void ESHeroMerge::WatchForHintHeroes() {
    Engine::Ref<ESHeroMerge> self(this);
    // Each frame until two heroes can be merged, then the finger shows and loops.
    auto wait = [](Engine::Ref<ESHeroMerge> s) -> Engine::Routine {
        while (s && CMergeable::GetAllComponents().Count() < 2)
            co_await Engine::WaitNextStep{};
        if (!s) co_return;
        if (auto* finger = Ambrel::Core::UI::UIM::ResolveUIEntity<UI::UIPTutorFinger>())
            finger->Show(true).Forget();
        Engine::RoutineHandle loop = CorCol::Start(s->HintLoop());
        // The loop runs as a routine of its own, so its handle has to be added separately;
        // stopping the waiting routine would not end it.
        s->_tutorDisposable.Add(Engine::Disposable::Create([loop] { loop.Stop(); }));
    };
    StartIn(_tutorDisposable, wait(self));
}

// Plays the finger gesture from one hero to another until it is stopped or the finger, camera or
// system is gone. Each await may outlive the objects used, so the references are checked after it:
// a lost finger ends the loop, while a lost hero starts the round again with the heroes present
// then.
Engine::Routine ESHeroMerge::HintLoop() {
    Engine::Ref<ESHeroMerge> self(this);
    for (;;) {
        UI::UIPTutorFinger* finger = Ambrel::Core::UI::UIM::ResolveUIEntity<UI::UIPTutorFinger>();
        const AppManagers::MCamera* camera = self ? self->_mCamera.Get() : nullptr;
        if (!self || !finger || !camera) co_return;
        const auto& list = CMergeable::GetAllComponents();
        // During a merge run-up both heroes are out of the list: look again next frame.
        if (list.Count() < 2) {
            co_await Engine::WaitNextStep{};
            continue;
        }
        Engine::Ref<UI::UIPTutorFinger> f(finger);
        // Held as Refs because either hero may leave the board during the waits below.
        Engine::Ref<Engine::Transform> first(&list[0]->GetTransform());
        Engine::Ref<Engine::Transform> second(&list[1]->GetTransform());
        Engine::Camera* cam = camera->MergeCamera();
        // Shrunk to nothing first, so the jump to the first hero can't be seen.
        co_await finger->Scale(0.0f, 0.0f);
        if (!f || !first) {
            co_await Engine::WaitNextStep{};
            continue;
        }
        // Moves with zero duration, placing the finger on the first hero before it grows into
        // view.
        co_await f->Move(first.Get(), 0.0f, cam, true);
        if (!f) co_return;
        co_await f->Scale(1.0f, 0.35f);
        if (!f) co_return;
        co_await f->Delay(0.75f);
        if (!f) co_return;
        // Shrinking to 0.8 looks like pressing down; after the move to the second hero, growing
        // back to 1 looks like letting go.
        co_await f->Scale(0.8f, 0.35f);
        // Waiting one step before the retry keeps the loop from spinning within a single frame.
        if (!f || !second) {
            co_await Engine::WaitNextStep{};
            continue;
        }
        co_await f->Move(second.Get(), 1.0f, cam, true);
        if (!f) co_return;
        co_await f->Scale(1.0f, 0.35f);
        if (!f) co_return;
        co_await f->Delay(0.75f);
        if (!f) co_return;
        co_await f->Scale(0.0f, 1.0f);
    }
}

}  // namespace Tarnwick::Systems
