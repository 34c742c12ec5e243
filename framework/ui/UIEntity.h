#pragma once

#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reflect/StructTraits.h"
#include "framework/core/MBWithLog.h"
#include "framework/ui/UIAnimation.h"

namespace Engine {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
}  // namespace Engine

namespace Ambrel::Core::UI {

namespace Manager {
class UIManager;
}

// A screen element managed by the UI manager: its root carries the entity behaviour, a canvas, a
// graphic raycaster and a canvas group. It is visible exactly while its canvas is enabled and takes
// touches exactly while its raycaster is enabled; it never touches the group's alpha or flags.
//
// Show and hide sequences (called by the UI manager):
// - Show: reset animation targets if coming from hidden; canvas and raycaster on; OnShowBegin;
//   IsOpen = true; with animation, the open animations and ShowAnimation play together; then
//   OnShowEnd. A show whose animations are cancelled (a later show or hide of this entity started
//   its own) ends without OnShowEnd.
// - Hide: showtime and button subscriptions disposed; OnHideBegin; IsOpen = false; with animation,
//   the close animations and HideAnimation play; then reset, OnHideEnd, canvas and raycaster off. A
//   cancelled hide ends early with the canvas still enabled and without OnHideEnd.
// Starting an animation set cancels the entity's previous one, so at most one runs to its end; a
// hide without animation cancels nothing. Other failures end the sequence and reach its caller.
//
// Concrete screens hook in through the virtual hooks below; the engine handlers belong to this base.
// Every button active under the entity at creation reports its clicks to the manager's
// UiButtonClicked.
class UIEntity : public Utilities::MBWithLog {
    ENGINE_OBJECT(UIEntity, Utilities::MBWithLog)
public:
    struct AnimationData {
        Engine::Ref<UIAnimation> Animation;  // empty entries are skipped everywhere
        bool StartWithDelay = false;
        float Delay = 0.0f;  // seconds of unscaled time, when StartWithDelay
        template <class V>
        void Fields(V&& v) {
            v("Animation", Animation);
            v("StartWithDelay", StartWithDelay);
            v("Delay", Delay);
        }
    };

    ~UIEntity() override;

    // True from the start of a show until the start of the next hide.
    Engine::ReactiveProperty<bool> IsOpen{false};

    // Asks the UI manager to show or hide this entity (a window as a window, a panel as a panel).
    Engine::Task<void> Show(bool withAnimation = true);
    Engine::Task<void> Hide(bool withAnimation = true);

    Engine::CanvasGroup* CG() const;
    Engine::Canvas* GetCanvas() const;
    Engine::GraphicRaycaster* GetGraphicRaycaster() const;
    // Cleared at the start of every hide.
    Engine::CompositeDisposable& ShowtimeDisposables() { return _showtimeDisposables; }
    Engine::CompositeDisposable& ButtonsBindingsDisposables() { return _buttonsBindingsDisposables; }
    // Cleared when the show (hide) sequence ends, normally or by cancellation.
    Engine::CompositeDisposable& ShowAnimationDisposables() { return _showAnimationDisposables; }
    Engine::CompositeDisposable& HideAnimationDisposables() { return _hideAnimationDisposables; }

    // For the UI manager.
    Engine::Task<void> OnCreationInternal();
    Engine::Task<void> ShowInternal(bool withAnimation = true);
    Engine::Task<void> HideInternal(bool withAnimation = true);

protected:
    UIEntity();

    virtual Engine::Task<void> OnCreation() { return Engine::CompletedTask(); }
    virtual void OnShowBegin() {}
    virtual Engine::Task<void> ShowAnimation(Engine::CancellationToken ct);
    virtual void OnShowEnd() {}
    virtual void OnHideBegin() {}
    virtual Engine::Task<void> HideAnimation(Engine::CancellationToken ct);
    virtual void OnHideEnd() {}

    Manager::UIManager* GetUIManager() const;
    // The manager, found now if it was not known yet; none with an error.
    Manager::UIManager* UIManagerOrLog() const;

private:
    void Awake() final;
    void OnDisable() final;
    Engine::Task<void> Create();

    Engine::Task<void> PlayShowAnimations();
    Engine::Task<void> PlayHideAnimations();
    Engine::Task<void> PlaySet(const std::vector<AnimationData>& list, bool show);
    static Engine::Task<void> PlayAnimations(std::vector<AnimationData> list, Engine::CancellationToken ct);
    static Engine::Task<void> PlayOne(AnimationData data, Engine::CancellationToken ct);
    void BeforeStart(const std::vector<AnimationData>& list);
    void ResetAnimationsDefaultState();
    void SetShown(bool shown);

    std::vector<AnimationData> _openAnimations;
    std::vector<AnimationData> _closeAnimations;

    Engine::CompositeDisposable _showtimeDisposables;
    Engine::CompositeDisposable _buttonsBindingsDisposables;
    Engine::CompositeDisposable _showAnimationDisposables;
    Engine::CompositeDisposable _hideAnimationDisposables;

    Engine::Ref<Manager::UIManager> _uiManager;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::GraphicRaycaster> _graphicRaycaster;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    std::vector<Engine::Ref<Engine::Button>> _buttons;
    Engine::CancellationTokenSource _animationsCTS;
};

}  // namespace Ambrel::Core::UI
