/*
 * Matches panels to a window by class and hands show requests to the UI manager.
 */
#include "framework/ui/UIWindow.h"

#include "framework/ui/UIManager.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIWindow, t) {
    t.Abstract();
    t.Field("_accompanyingPanels", &UIWindow::_accompanyingPanels);
}

bool UIWindow::IsAccompanying(const UIPanel& panel) const {
    // Type descriptors are compared by address, so a panel of a derived class does not match;
    // empty entries are skipped.
    for (const auto& entry : _accompanyingPanels)
        if (entry && &entry->GetType() == &panel.GetType()) return true;
    return false;
}

Engine::Task<void> UIWindow::ShowWithTransition(const std::string& transitionKey,
                                                std::function<Engine::Task<void>()> taskToAwait) {
    // Without a manager the returned task is already complete and taskToAwait never runs.
    Manager::UIManager* manager = UIManagerOrLog();
    return manager ? manager->ShowWindowWithTransition(this, transitionKey, std::move(taskToAwait))
                   : Engine::CompletedTask();
}

}  // namespace Ambrel::Core::UI
