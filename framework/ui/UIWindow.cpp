#include "framework/ui/UIWindow.h"

#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIWindow, t) {
    t.Abstract();
    t.Field("_accompanyingPanels", &UIWindow::_accompanyingPanels);
}

bool UIWindow::IsAccompanying(const UIPanel& panel) const {
    for (const auto& entry : _accompanyingPanels)
        if (entry && &entry->GetType() == &panel.GetType()) return true;
    return false;
}

Engine::Task<void> UIWindow::ShowWithTransition(const std::string& transitionKey,
                                                std::function<Engine::Task<void>()> taskToAwait) {
    Manager::UIManager* manager =
        GetUIManager() ? GetUIManager() : ManagersCore::Managers::Resolve<Manager::UIManager>();
    if (!manager) {
        LogError("UI Manager is not available");
        return Engine::CompletedTask();
    }
    return manager->ShowWindowWithTransition(this, transitionKey, std::move(taskToAwait));
}

}  // namespace Ambrel::Core::UI
