/*
 * Turns a class name into a reflected type and shows that window from a detached coroutine, so the
 * caller returns at once. Show deals with names the type registry doesn't know by hiding the
 * current window; known types go to ShowWhenRegistered, which waits if the entity doesn't exist
 * yet.
 */
#include "game/operations/PhaseWindow.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIWindow.h"

namespace Tarnwick::AppOperations {

namespace {

using Ambrel::Core::UI::UIEntity;
using Ambrel::Core::UI::UIWindow;
using Ambrel::Core::UI::Manager::UIManager;

Engine::Task<void> ShowWhenRegistered(const Engine::TypeInfo* type) {
    UIManager* manager = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<UIManager>();
    if (!manager) co_return;
    // The wait below can outlast the manager, so the code after it goes through this Ref and not
    // the raw pointer.
    Engine::Ref<UIManager> ui(manager);
    // Taken before the wait, so that a different current window afterwards shows that another
    // screen was opened.
    const Engine::Ref<UIWindow> currentAtRequest = manager->CurrentWindow().Value();
    UIEntity* entity = manager->ResolveUIEntity(*type);
    if (!entity) {
        entity = co_await manager->ResolveUIEntityAsync(*type);
        // A window that arrived late is not pushed over a screen opened meanwhile.
        if (!ui || ui->CurrentWindow().Value() != currentAtRequest) co_return;
        if (!entity) {
            if (!ui->WindowsStack().empty()) co_await ui->HideCurrentWindow(true);
            co_return;
        }
    }
    // The type may name a UIEntity that is not a window; such an entity is left alone.
    auto* window = dynamic_cast<UIWindow*>(entity);
    if (!window) co_return;
    // Already current and open: showing it again would repeat the work for nothing.
    if (ui->CurrentWindow().Value().Get() == window && window->IsOpen.Value()) co_return;
    co_await ui->ShowWindow(window, true);
}

}  // namespace

void PhaseWindow::Show(const std::string& windowClassName) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find(windowClassName);
    if (!type) {
        static std::set<std::string> reported;
        if (reported.insert(windowClassName).second)
            Engine::Log::Info("[Operations]: window " + windowClassName + " is not part of this build");
        auto* ui = Ambrel::Core::ManagersCore::Managers::Resolve<UIManager>();
        if (ui && !ui->WindowsStack().empty()) ui->HideCurrentWindow(true).Forget();
        return;
    }
    ShowWhenRegistered(type).Forget();
}

}  // namespace Tarnwick::AppOperations
