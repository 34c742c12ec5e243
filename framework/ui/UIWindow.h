#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/ui/UIEntity.h"
#include "framework/ui/UIPanel.h"

namespace Ambrel::Core::UI {

// A full-screen UI entity; at most one is current. When it opens, the UI manager shows the
// registered panel of each class listed in AccompanyingPanels (the listed objects themselves are
// only samples of their class and are never shown).
class UIWindow : public UIEntity {
    ENGINE_OBJECT(UIWindow, UIEntity)
public:
    const std::vector<Engine::Ref<UIPanel>>& AccompanyingPanels() const { return _accompanyingPanels; }
    // Whether a panel of exactly this class accompanies the window.
    bool IsAccompanying(const UIPanel& panel) const;

    // Shows this window through the named transition; `taskToAwait` runs while the screen is covered.
    Engine::Task<void> ShowWithTransition(const std::string& transitionKey,
                                          std::function<Engine::Task<void>()> taskToAwait = {});

protected:
    UIWindow() = default;

private:
    std::vector<Engine::Ref<UIPanel>> _accompanyingPanels;
};

}  // namespace Ambrel::Core::UI
