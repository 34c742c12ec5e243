#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIWindow.h"

namespace Engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace Engine

namespace Tarnwick::AppManagers {
class MCamera;
}

namespace Tarnwick::UI {

// The window that presents a hero type reached for the first time: the preview camera shows the
// preview hero, and after a second a continue button fades in (half a second, ease in-out) and
// starts taking clicks once fully visible; a click hides the window, which brings the merge
// window back. Hiding ends the preview camera view.
//
// Present(level) is the way in: it dresses the preview hero as that level, writes the level on
// the card and opens the window. Clicks before the button has faded in do nothing; a second click
// while the window is already leaving does nothing either.
class UIPHeroPreview : public Ambrel::Core::UI::UIWindow {
    ENGINE_OBJECT(UIPHeroPreview, Ambrel::Core::UI::UIWindow)
public:
    UIPHeroPreview() = default;

    static constexpr float BUTTON_DELAY = 1.0f;
    static constexpr float BUTTON_FADE_DURATION = 0.5f;

    // Dresses the preview hero as `heroLevel` (a hero's stored level, 0 for the first; the card
    // shows it counted from 1) and opens this window through the UI manager.
    Engine::Task<void> Present(int heroLevel);
    Engine::CanvasGroup* ButtonGroup() const { return _buttonGroup.Get(); }

protected:
    Engine::Task<void> OnCreation() override;
    void OnShowBegin() override;
    void OnHideEnd() override;
    Engine::Task<void> ShowAnimation(Engine::CancellationToken ct) override;
    Engine::Task<void> HideAnimation(Engine::CancellationToken ct) override;

private:
    Engine::Task<void> RevealButton();

    Engine::Ref<Engine::CanvasGroup> _buttonGroup;
    Engine::Ref<Engine::Button> _continueButton;
    Engine::Ref<Engine::Text> _levelLabel;
    Engine::Ref<Engine::RectTransform> _popTarget;
    Engine::Ref<Engine::CanvasGroup> _popGroup;
    Engine::Ref<AppManagers::MCamera> _mCamera;
};

}  // namespace Tarnwick::UI
