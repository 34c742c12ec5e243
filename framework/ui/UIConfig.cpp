/*
 * Checks the configured templates and empties those that lack the required behaviour, logging an
 * error for each.
 */
#include "framework/ui/UIConfig.h"

#include "engine/core/Log.h"
#include "framework/ui/UIEntity.h"
#include "framework/ui/UITransition.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIConfig, t) {
    t.Field("UIEntities", &UIConfig::UIEntities);
    t.Field("Transitions", &UIConfig::Transitions);
}

void UIConfig::Validate() {
    for (UIEntityData& entry : UIEntities) {
        // Entries that are already empty pass without an error.
        if (!entry.Template || entry.Template->GetComponent<UIEntity>()) continue;
        Engine::Log::Error("[UIConfig]: " + entry.Template->GetName() +
                           " should contain attached UIWindow script.");
        // Only the template is cleared; the entry stays, so the list keeps its length and order.
        entry.Template = nullptr;
    }
    // Binds by reference, so clearing a transition changes the dictionary itself while its key
    // remains.
    for (auto& [key, transition] : Transitions.MutableEntries()) {
        if (!transition || transition->GetComponent<UITransition>()) continue;
        Engine::Log::Error("[UIConfig]: " + transition->GetName() +
                           " should contain attached UITransition script.");
        transition = nullptr;
    }
}

}  // namespace Ambrel::Core::UI
