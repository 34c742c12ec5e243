#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/ui/UIWindow.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Ambrel::Utilities {
class PIButton;
}

namespace Tarnwick::AppManagers {
class MConfig;
class MData;
class MMeta;
}  // namespace Tarnwick::AppManagers

namespace Tarnwick::UI {

// The merge phase's main window: the buy button (a spawn charge for a new hero on the board), the
// charge gauge and count, the squad count against the squad limit, the battle button, and the
// money and level always in view. On a fresh install a pointing finger loops over the buy button
// until the first purchase attempt.
//
// Bindings live from the start of each show to the start of the next hide, so a button pressed
// while the window is still entering works and one pressed while it is leaving does nothing.
//
// The button "pictures" are face colours of the framework's pressable button: orange for an
// enabled buy button, blue for an enabled battle button, the inactive colour for either when
// disabled.
//
// Choices made here:
// - The gauge fills at most as many images as it has, whatever the stored maximum, and images
//   past the maximum are hidden; it is refreshed when the progress changes and when the charge
//   count changes, so a purchase empties its slot at once.
// - The squad count and the battle button follow the board: they are refreshed at each show, at
//   each merge and at each hero bought, so buying the first heroes enables the launch.
// - The finger panel is taken from the UI manager when it is registered, and awaited (with the
//   manager's time limit) when it is not yet; if it never comes the hint is skipped with the
//   manager's error.
// - A launch in progress ignores further battle clicks (two taps in one frame launch once).
// - The launch goes through RoundLauncher, which creation points at the round flow.
class UIWMergeGameplay : public Ambrel::Core::UI::UIWindow {
    ENGINE_OBJECT(UIWMergeGameplay, Ambrel::Core::UI::UIWindow)
public:
    UIWMergeGameplay();

    // What the battle button runs; set at creation to the round flow's launch.
    std::function<Engine::Task<void>()> RoundLauncher;

    // Whether a launch started by the battle button is still running.
    bool IsLaunching() const { return _launching; }

protected:
    Engine::Task<void> OnCreation() override;
    void OnShowBegin() override;
    Engine::Task<void> ShowAnimation(Engine::CancellationToken ct) override;
    Engine::Task<void> HideAnimation(Engine::CancellationToken ct) override;

private:
    void OnBuyClicked();
    void OnBattleClicked();
    Engine::Task<void> Launch();
    void UpdateChargeFill(float progress);
    void UpdateChargeLabel();
    void UpdateBuyButton(int charges);
    void UpdateBattleButton();
    void StartFingerHint();
    // The buy button's centre in canvas world space once the window has fully entered.
    Engine::Vector2 BuyButtonRestingPosition() const;
    struct HintState;
    Engine::Task<void> FingerHint(std::shared_ptr<HintState> state);

    Engine::Ref<Ambrel::Utilities::PIButton> _goToSquadGameplayButton;
    Engine::Ref<Engine::Text> _squadSizeLabel;
    Engine::Ref<Ambrel::Utilities::PIButton> _spawnMergeHeroButton;
    std::vector<Engine::Ref<Engine::Image>> _spawnChargeFillImgs;
    Engine::Ref<Engine::Text> _spawnChargeNumberLabel;
    Engine::Ref<Engine::Text> _moneyLabel;
    Engine::Ref<Engine::Text> _levelLabel;
    Engine::Color _activeBlueButtonSprite{0.2f, 0.55f, 0.95f, 1.0f};
    Engine::Color _activeOrangeButtonSprite{1.0f, 0.6f, 0.1f, 1.0f};
    Engine::Color _inactiveButtonSprite{0.55f, 0.57f, 0.62f, 1.0f};
    // What enters and leaves with the window's animation.
    Engine::Ref<Engine::RectTransform> _popTarget;
    Engine::Ref<Engine::CanvasGroup> _popGroup;

    Engine::Ref<AppManagers::MMeta> _mMeta;
    Engine::Ref<AppManagers::MData> _mData;
    Engine::Ref<AppManagers::MConfig> _mConfig;
    Engine::CompositeDisposable _tutorDisposable;
    float _progress = 0.0f;
    bool _launching = false;
};

}  // namespace Tarnwick::UI
