#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "framework/ui/UIWindow.h"

namespace Engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class UIParticles;
}  // namespace Engine

namespace Tarnwick::AppManagers {
class MData;
}

namespace Tarnwick::UI {

// The window that closes a round: the win or the lose layout, the reward ("+{0}"), the level
// ("LEVEL {0}", LevelIndicator + 1, in two places) and the round's vibration, opened by the round
// flow after SetData. Its buttons (continue, restart, no thanks: all alike) are live from the end
// of the show sequence until the first click or the next hide, so taps during the show animation,
// during the hide, or after the first one do nothing.
//
// Leaving a won round credits the reward to Money and advances Level in the same step, before
// RoundFinished(true) fires: Level is saved at once, and that save stores the new money with it,
// so the store holds both or neither whenever the game is killed. A lost round only fires
// RoundFinished(false). The window does not hide itself: the next merge phase's screen replaces it,
// and the end of that hide advances LevelIndicator after a won round that was left.
//
// Creation waits for MData (up to the registry's limit); without it the buttons still leave the
// round, with an error, and credit nothing. The content enters and leaves with the UIPop motion.
// Layout, texts of the buttons and the particle burst are on the window's template.
class UIWRoundEnd : public Ambrel::Core::UI::UIWindow {
    ENGINE_OBJECT(UIWRoundEnd, Ambrel::Core::UI::UIWindow)
public:
    UIWRoundEnd() = default;

    void SetData(bool victory, int32_t reward);
    bool Victory() const { return _victory; }
    int32_t Reward() const { return _reward; }

    Engine::Button* ContinueButton() const;
    Engine::Button* RestartButton() const;
    Engine::Button* NoThanksButton() const;
    Engine::Text* RewardText() const;
    Engine::Text* LevelText1() const;
    Engine::Text* LevelText2() const;
    Engine::GameObject* WinVariant() const;
    Engine::GameObject* LoseVariant() const;

    static constexpr const char* REWARD_FORMAT = "+{0}";
    static constexpr const char* LEVEL_FORMAT = "LEVEL {0}";

protected:
    Engine::Task<void> OnCreation() override;
    void OnShowBegin() override;
    Engine::Task<void> ShowAnimation(Engine::CancellationToken ct) override;
    void OnShowEnd() override;
    Engine::Task<void> HideAnimation(Engine::CancellationToken ct) override;
    void OnHideEnd() override;

private:
    void BindButtons();
    void Leave();

    Engine::Ref<Engine::GameObject> _winVariant;
    Engine::Ref<Engine::GameObject> _loseVariant;
    Engine::Ref<Engine::GameObject> _withAdsWinPart;
    Engine::Ref<Engine::GameObject> _withoutAdsWinPart;
    Engine::Ref<Engine::Button> _continueButton;
    Engine::Ref<Engine::Button> _restartButton;
    Engine::Ref<Engine::Button> _noThanksButton;
    Engine::Ref<Engine::Text> _rewardText;
    Engine::Ref<Engine::Text> _levelText1;
    Engine::Ref<Engine::Text> _levelText2;
    bool _activateParticlesOnWin = false;
    Engine::Ref<Engine::UIParticles> _winParticles;
    // What the enter and leave motion moves and fades.
    Engine::Ref<Engine::RectTransform> _popTarget;
    Engine::Ref<Engine::CanvasGroup> _popGroup;

    Engine::Ref<AppManagers::MData> _data;
    bool _victory = false;
    int32_t _reward = 0;
    // Set by the click that left the round shown last; the level indicator advances on its hide.
    bool _left = false;
};

}  // namespace Tarnwick::UI
