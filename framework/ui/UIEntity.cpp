/*
 * Runs the life of a UI entity, from collecting its parts in Awake to the show and hide sequences.
 * Show and Hide only pass the request to the UI manager; the visible work is done in ShowInternal
 * and HideInternal. Both play their animations through PlaySet, where the shared _animationsCTS
 * lets a new set cancel the previous one. The cancelled sequence then returns early and leaves the
 * entity's state to the newer one. Since the entity can be destroyed during a wait, the sequences
 * hold a reference to it and test that before touching members again.
 */
#include "framework/ui/UIEntity.h"

#include "engine/async/OperationCanceledException.h"
#include "engine/async/RoutineRunner.h"
#include "engine/async/WhenAll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIEntity, t) {
    t.Abstract();
    t.Field("_openAnimations", &UIEntity::_openAnimations);
    t.Field("_closeAnimations", &UIEntity::_closeAnimations);
}

UIEntity::UIEntity() = default;
UIEntity::~UIEntity() = default;

Engine::CanvasGroup* UIEntity::CG() const {
    return _canvasGroup.Get();
}
Engine::Canvas* UIEntity::GetCanvas() const {
    return _canvas.Get();
}
Engine::GraphicRaycaster* UIEntity::GetGraphicRaycaster() const {
    return _graphicRaycaster.Get();
}
Manager::UIManager* UIEntity::GetUIManager() const {
    return _uiManager.Get();
}

void UIEntity::Awake() {
    // The parts and buttons are taken at once (not after the manager is found), so an entity that
    // registers early already knows its canvas; clicks reach the manager once it is known.
    _canvas = GetComponent<Engine::Canvas>();
    _graphicRaycaster = GetComponent<Engine::GraphicRaycaster>();
    _canvasGroup = GetComponent<Engine::CanvasGroup>();
    // Buttons active (themselves and up to the entity) now; the entity may still be activating.
    std::vector<Engine::Button*> buttons;
    GetGameObject().GetComponentsInChildren(buttons, true);
    Engine::Ref<UIEntity> self(this);
    for (Engine::Button* button : buttons) {
        bool active = true;
        // Walks from the button up to the entity, testing both ends, and stops there. A button
        // under a switched-off panel inside the entity is skipped, while inactive objects above
        // the entity don't count.
        for (Engine::Transform* t = &button->GetTransform(); t && active; t = t->GetParent()) {
            active = t->GetGameObject().IsActiveSelf();
            if (&t->GetGameObject() == &GetGameObject()) break;
        }
        if (!active) continue;
        _buttons.emplace_back(button);
        // Clicks made before the manager is known are dropped, not queued.
        button->OnClick([self] {
            if (self && self->_uiManager) self->_uiManager->UiButtonClicked.OnNext(Engine::Unit{});
        });
    }
    // Awake can't wait, so the manager lookup goes on in the background.
    Create().Forget();
}

Engine::Task<void> UIEntity::Create() {
    Engine::Ref<UIEntity> self(this);
    Manager::UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<Manager::UIManager>();
    // The entity may have been destroyed while the manager was being resolved.
    if (!self) co_return;
    _uiManager = manager;
}

void UIEntity::OnDisable() {
    _showtimeDisposables.Clear();
    _buttonsBindingsDisposables.Clear();
    _showAnimationDisposables.Clear();
    _hideAnimationDisposables.Clear();
}

// Covers calls made before Create has finished by resolving the manager directly. The result isn't
// stored, so _uiManager stays empty until Create sets it.
Manager::UIManager* UIEntity::UIManagerOrLog() const {
    Manager::UIManager* manager =
        _uiManager ? _uiManager.Get() : ManagersCore::Managers::Resolve<Manager::UIManager>();
    if (!manager) LogError("UI Manager is not available");
    return manager;
}

Engine::Task<void> UIEntity::Show(bool withAnimation) {
    Manager::UIManager* manager = UIManagerOrLog();
    // Without a manager the caller gets a completed task: awaiting it returns at once and nothing
    // is shown.
    return manager ? manager->ShowUIEntityInternal(this, withAnimation) : Engine::CompletedTask();
}

Engine::Task<void> UIEntity::Hide(bool withAnimation) {
    Manager::UIManager* manager = UIManagerOrLog();
    return manager ? manager->HideUIEntityInternal(this, withAnimation) : Engine::CompletedTask();
}

Engine::Task<void> UIEntity::OnCreationInternal() {
    Engine::Ref<UIEntity> self(this);
    co_await OnCreation();
    for (const auto* list : {&_openAnimations, &_closeAnimations}) {
        // The loop below waits between animations, so it runs over a local copy; the member list
        // would be gone if the entity were destroyed meanwhile.
        std::vector<Engine::Ref<UIAnimation>> animations;
        for (const AnimationData& d : *list)
            animations.push_back(d.Animation);
        for (auto& animation : animations) {
            if (!animation) continue;
            co_await animation->OnCreation();
            if (!self) co_return;
        }
    }
}

void UIEntity::SetShown(bool shown) {
    if (shown) {
        if (_canvas) _canvas->SetEnabled(true);
        if (_graphicRaycaster) _graphicRaycaster->SetEnabled(true);
    } else {
        if (_canvas) _canvas->SetEnabled(false);
        if (_graphicRaycaster) _graphicRaycaster->SetEnabled(false);
    }
}

Engine::Task<void> UIEntity::ShowInternal(bool withAnimation) {
    Engine::Ref<UIEntity> self(this);
    // Has to come before SetShown, because the disabled canvas is the only sign that the entity
    // was hidden. Showing an entity that is still visible skips this reset.
    if (_canvas && !_canvas->IsEnabled()) ResetAnimationsDefaultState();
    SetShown(true);
    OnShowBegin();
    IsOpen.SetValue(true);
    if (withAnimation) {
        // The flag carries the outcome past the catch block, so the test of self comes first in
        // both cases. Only then may the member disposables be touched. Exceptions of other kinds
        // pass through to the caller.
        bool cancelled = false;
        try {
            co_await PlayShowAnimations();
        } catch (const Engine::OperationCanceledException&) {
            cancelled = true;
        }
        if (!self) co_return;
        if (cancelled) {
            _showAnimationDisposables.Clear();
            co_return;
        }
    }
    _showAnimationDisposables.Clear();
    OnShowEnd();
}

Engine::Task<void> UIEntity::HideInternal(bool withAnimation) {
    Engine::Ref<UIEntity> self(this);
    // Cleared first, so OnHideBegin and the observers of IsOpen run with the show-time
    // subscriptions already gone.
    _showtimeDisposables.Clear();
    _buttonsBindingsDisposables.Clear();
    OnHideBegin();
    IsOpen.SetValue(false);
    if (withAnimation) {
        bool cancelled = false;
        try {
            co_await PlayHideAnimations();
        } catch (const Engine::OperationCanceledException&) {
            cancelled = true;
        }
        if (!self) co_return;
        if (cancelled) {
            _hideAnimationDisposables.Clear();
            co_return;
        }
    }
    _hideAnimationDisposables.Clear();
    // Restores the targets for the next show. The canvas goes off last, so OnHideEnd still runs
    // with it enabled.
    ResetAnimationsDefaultState();
    OnHideEnd();
    SetShown(false);
}

// The default completes at once, so the sequence then waits for the listed animations alone.
Engine::Task<void> UIEntity::ShowAnimation(Engine::CancellationToken) {
    return Engine::CompletedTask();
}

Engine::Task<void> UIEntity::HideAnimation(Engine::CancellationToken) {
    return Engine::CompletedTask();
}

Engine::Task<void> UIEntity::PlayShowAnimations() {
    return PlaySet(_openAnimations, true);
}

Engine::Task<void> UIEntity::PlayHideAnimations() {
    return PlaySet(_closeAnimations, false);
}

Engine::Task<void> UIEntity::PlaySet(const std::vector<AnimationData>& list, bool show) {
    BeforeStart(list);
    // Stops whatever set of this entity is still running.
    _animationsCTS.Cancel();
    // A cancelled source stays cancelled, so the new set needs a fresh one; with the old token it
    // would count as cancelled from the start.
    _animationsCTS = Engine::CancellationTokenSource();
    Engine::CancellationToken token = _animationsCTS.Token();
    Engine::Task<void> listed = PlayAnimations(list, token);
    Engine::Task<void> own = show ? ShowAnimation(token) : HideAnimation(token);
    // Listed animations and the entity's own hook share one token, so a later set cancels both,
    // and the sequence goes on only when both have ended.
    return Engine::WhenAll(std::move(listed), std::move(own));
}

// Static and with parameters taken by value: the coroutine keeps its own copy of the list and
// doesn't depend on the entity staying alive.
Engine::Task<void> UIEntity::PlayAnimations(std::vector<AnimationData> list, Engine::CancellationToken ct) {
    std::vector<Engine::Task<void>> running;
    // The entries are gathered and awaited together, so delays run side by side. With delays of
    // 0.1 and 0.3, the second entry waits 0.3 s, not 0.4 s.
    for (const AnimationData& d : list)
        if (d.Animation) running.push_back(PlayOne(d, ct));
    if (running.empty()) co_return;
    co_await Engine::WhenAll(std::move(running));
}

Engine::Task<void> UIEntity::PlayOne(AnimationData data, Engine::CancellationToken ct) {
    if (data.StartWithDelay) {
        // The delay does not watch the token: a cancelled set still waits it out, then fails.
        co_await Engine::RoutineRunner::RunAsync(
            Utilities::CorCol::Delay(data.Delay, Utilities::TimeScaleType::UNSCALED), {},
            Engine::RoutineTime::UnscaledFrame);
    }
    // Tested again because the animation can be destroyed during the delay, after PlayAnimations
    // checked it.
    if (!data.Animation) co_return;
    co_await data.Animation->Play(ct);
}

void UIEntity::BeforeStart(const std::vector<AnimationData>& list) {
    for (const AnimationData& d : list)
        if (d.Animation) d.Animation->BeforeStart();
}

// Resets the targets of both lists, whichever played last, so changes left by the close animations
// don't carry over into the next show.
void UIEntity::ResetAnimationsDefaultState() {
    for (const auto* list : {&_openAnimations, &_closeAnimations})
        for (const AnimationData& d : *list)
            if (d.Animation) d.Animation->ResetDefaultState();
}

}  // namespace Ambrel::Core::UI
