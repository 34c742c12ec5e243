/*
 * Forwards fade calls to the UI manager found through the registry. The colour change goes through
 * Find and is dropped when there is no manager; both fades suspend until it resolves, then await
 * its own task, so awaiting them covers the fade time too.
 */
#include "framework/ui/UIM.h"

#include "engine/core/Log.h"

namespace Ambrel::Core::UI {

Manager::UIManager* UIM::Find() {
    auto* manager = ManagersCore::Managers::Resolve<Manager::UIManager>();
    if (!manager) Engine::Log::Error("[MUI]: Action failed. UI Manager is not initialized yet.");
    return manager;
}

void UIM::SetFadeColor(const Engine::Color& newColor) {
    if (auto* manager = Find()) manager->SetFadeColor(newColor);
}

Engine::Task<void> UIM::Fade(float duration) {
    auto* manager = co_await ManagersCore::Managers::ResolveAsync<Manager::UIManager>();
    if (manager) co_await manager->Fade(duration);
}

Engine::Task<void> UIM::FadeOut(float duration) {
    auto* manager = co_await ManagersCore::Managers::ResolveAsync<Manager::UIManager>();
    if (manager) co_await manager->FadeOut(duration);
}

}  // namespace Ambrel::Core::UI
