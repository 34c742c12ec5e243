#pragma once

#include "engine/async/Task.h"
#include "engine/core/Color.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"

namespace Ambrel::Core::UI {

// The static front of the UI manager, found through the manager registry. Calls that need the
// manager at once report "[MUI]: Action failed. UI Manager is not initialized yet." without it;
// the waiting ones wait for it up to the registry's time limit and do nothing if it never comes.
class UIM {
public:
    template <class T>
    static T* ResolveUIEntity() {
        auto* manager = Find();
        return manager ? manager->template ResolveUIEntity<T>() : nullptr;
    }
    template <class T>
    static Engine::Task<T*> ResolveUIEntityAsync(float timeOut = UI::Manager::UIManager::DEFAULT_TIMEOUT) {
        auto* manager = co_await ManagersCore::Managers::ResolveAsync<UI::Manager::UIManager>();
        if (!manager) co_return nullptr;
        co_return co_await manager->template ResolveUIEntityAsync<T>(timeOut);
    }
    static void SetFadeColor(const Engine::Color& newColor);
    static Engine::Task<void> Fade(float duration);
    static Engine::Task<void> FadeOut(float duration);

private:
    // The registered manager, or none with the "[MUI]" error.
    static Manager::UIManager* Find();
};

}  // namespace Ambrel::Core::UI
