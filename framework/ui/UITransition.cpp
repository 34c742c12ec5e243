/*
 * Runs one window change from start to end: PlayTransition switches the canvas and raycaster on,
 * stores both windows, awaits the overridable Transition and switches them off again. The panel
 * queries sort the UI manager's panels against the stored next window, so their answers depend on
 * PlayTransition having stored it first.
 */
#include "framework/ui/UITransition.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIWindow.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UITransition, t) {
    t.Abstract();
}

Engine::Canvas* UITransition::GetCanvas() const {
    return _canvas.Get();
}
Engine::GraphicRaycaster* UITransition::GetGraphicRaycaster() const {
    return _graphicRaycaster.Get();
}

void UITransition::Awake() {
    _canvas = GetComponent<Engine::Canvas>();
    _canvasGroup = GetComponent<Engine::CanvasGroup>();
    _graphicRaycaster = GetComponent<Engine::GraphicRaycaster>();
}

// The base effect completes at once, without firing either subject or calling the task factory.
Engine::Task<void> UITransition::Transition(UIWindow*, UIWindow*, TaskFactory) {
    return Engine::CompletedTask();
}

Engine::Task<void> UITransition::PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                                TaskFactory taskToAwait) {
    // The object may be destroyed while the effect is awaited, so self is tested before any member
    // is touched again.
    Engine::Ref<UITransition> self(this);
    // Runs before the windows are stored, so an override still sees those of the previous run.
    BeforeStart();
    if (_canvas) _canvas->SetEnabled(true);
    if (_graphicRaycaster) _graphicRaycaster->SetEnabled(true);
    _currentWindow = currentWindow;
    _nextWindow = nextWindow;
    // Calling an empty std::function throws, so a completed task stands in and overrides need no
    // check.
    if (!taskToAwait) taskToAwait = [] { return Engine::CompletedTask(); };
    co_await Transition(currentWindow, nextWindow, std::move(taskToAwait));
    if (!self) co_return;
    if (_graphicRaycaster) _graphicRaycaster->SetEnabled(false);
    if (_canvas) _canvas->SetEnabled(false);
}

namespace {
Manager::UIManager* FindManager() {
    return ManagersCore::Managers::Resolve<Manager::UIManager>();
}
}  // namespace

std::vector<UIPanel*> UITransition::GetClosingPanels() const {
    std::vector<UIPanel*> result;
    auto* manager = FindManager();
    if (!manager) return result;
    // With panels A and B shown and a next window listing only B's class, A is returned here and B
    // by GetStayingPanels. Without a next window every shown window-dependent panel closes.
    for (const auto& panel : manager->ShowedPanels())
        if (panel && panel->GetType().IsA(UIWindowDependentPanel::StaticType()) &&
            !(_nextWindow && _nextWindow->IsAccompanying(*panel)))
            result.push_back(panel.Get());
    return result;
}

std::vector<UIPanel*> UITransition::GetStayingPanels() const {
    std::vector<UIPanel*> result;
    auto* manager = FindManager();
    if (!manager || !_nextWindow) return result;
    for (const auto& panel : manager->ShowedPanels())
        if (panel && panel->GetType().IsA(UIWindowDependentPanel::StaticType()) &&
            _nextWindow->IsAccompanying(*panel))
            result.push_back(panel.Get());
    return result;
}

std::vector<UIPanel*> UITransition::GetOpeningPanels() const {
    std::vector<UIPanel*> result;
    auto* manager = FindManager();
    if (!manager || !_nextWindow) return result;
    for (const auto& entry : _nextWindow->AccompanyingPanels()) {
        if (!entry) continue;
        // The listed entry only supplies a type; the manager's own instance is what gets opened,
        // and a result that is not a panel is dropped.
        auto* panel = dynamic_cast<UIPanel*>(manager->ResolveUIEntity(entry->GetType()));
        if (panel && !manager->IsShown(*panel)) result.push_back(panel);
    }
    return result;
}

}  // namespace Ambrel::Core::UI
