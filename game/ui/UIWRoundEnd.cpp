/*
 * Presents the outcome of a round and turns one button press into the end of that round. SetData
 * stores the outcome and reward that OnShowBegin reads, so it has to run before the show.
 * OnShowEnd then wires the buttons into one click stream, whose first click runs Leave. Leave
 * changes the saved data and fires the event, while OnHideEnd moves the displayed level on. _left
 * carries the fact that a button was pressed from Leave to OnHideEnd.
 */
#include "game/ui/UIWRoundEnd.h"

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/reactive/Observable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticles.h"
#include "framework/core/Managers.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/Vibrations.h"
#include "game/ui/UIPop.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIWRoundEnd, t) {
    t.Field("_winVariant", &UIWRoundEnd::_winVariant)
        .Field("_loseVariant", &UIWRoundEnd::_loseVariant)
        .Field("_withAdsWinPart", &UIWRoundEnd::_withAdsWinPart)
        .Field("_withoutAdsWinPart", &UIWRoundEnd::_withoutAdsWinPart)
        .Field("_continueButton", &UIWRoundEnd::_continueButton)
        .Field("_restartButton", &UIWRoundEnd::_restartButton)
        .Field("_noThanksButton", &UIWRoundEnd::_noThanksButton)
        .Field("_rewardText", &UIWRoundEnd::_rewardText)
        .Field("_levelText1", &UIWRoundEnd::_levelText1)
        .Field("_levelText2", &UIWRoundEnd::_levelText2)
        .Field("_activateParticlesOnWin", &UIWRoundEnd::_activateParticlesOnWin)
        .Field("_winParticles", &UIWRoundEnd::_winParticles)
        .Field("_popTarget", &UIWRoundEnd::_popTarget)
        .Field("_popGroup", &UIWRoundEnd::_popGroup);
}

namespace {

void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Replaces only the first "{0}" and returns a format without one unchanged. For "+{0}" and 50, the
// marker is found at index 1 and its three characters give way to "50", making "+50".
std::string WithNumber(const char* format, int32_t n) {
    std::string s(format);
    const size_t at = s.find("{0}");
    return at == std::string::npos ? s : s.replace(at, 3, std::to_string(n));
}

}  // namespace

Engine::Button* UIWRoundEnd::ContinueButton() const {
    return _continueButton.Get();
}

Engine::Button* UIWRoundEnd::RestartButton() const {
    return _restartButton.Get();
}

Engine::Button* UIWRoundEnd::NoThanksButton() const {
    return _noThanksButton.Get();
}

Engine::Text* UIWRoundEnd::RewardText() const {
    return _rewardText.Get();
}

Engine::Text* UIWRoundEnd::LevelText1() const {
    return _levelText1.Get();
}

Engine::Text* UIWRoundEnd::LevelText2() const {
    return _levelText2.Get();
}

Engine::GameObject* UIWRoundEnd::WinVariant() const {
    return _winVariant.Get();
}

Engine::GameObject* UIWRoundEnd::LoseVariant() const {
    return _loseVariant.Get();
}

// Only stores the values; the texts and layouts change at the next OnShowBegin. OnHideEnd still
// reads _victory, so a call between a click and the end of that hide would decide with the new
// outcome whether the level indicator advances.
void UIWRoundEnd::SetData(bool victory, int32_t reward) {
    _victory = victory;
    _reward = reward;
}

Engine::Task<void> UIWRoundEnd::OnCreation() {
    // The wait can outlast the window, so a reference is kept and tested after it, before any
    // member is touched.
    Engine::Ref<UIWRoundEnd> self(this);
    AppManagers::MData* data =
        co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MData>();
    if (!self) co_return;
    _data = data;
    if (_winParticles) _winParticles->GetGameObject().SetActive(_activateParticlesOnWin);
}

void UIWRoundEnd::OnShowBegin() {
    // Clears the mark of an earlier show, so a window hidden without a click doesn't advance the
    // level indicator.
    _left = false;
    AppManagers::Vibrations::PlayVibration(_victory ? Configs::VibrationsTypes::RoundWin
                                                    : Configs::VibrationsTypes::RoundLose);
    SetActive(_winVariant, _victory);
    SetActive(_loseVariant, !_victory);
    if (_rewardText) _rewardText->SetText(WithNumber(REWARD_FORMAT, _reward));
    // The indicator counts from zero and the text from one: a value of 4 shows "LEVEL 5". Without
    // player data the text is "LEVEL 1".
    const int32_t shownLevel = (_data ? _data->LevelIndicator.Value() : 0) + 1;
    if (_levelText1) _levelText1->SetText(WithNumber(LEVEL_FORMAT, shownLevel));
    if (_levelText2) _levelText2->SetText(WithNumber(LEVEL_FORMAT, shownLevel));
    if (_victory && _activateParticlesOnWin && _winParticles) _winParticles->Play();
    SetActive(_withoutAdsWinPart, true);
    SetActive(_withAdsWinPart, false);
}

Engine::Task<void> UIWRoundEnd::ShowAnimation(Engine::CancellationToken ct) {
    return UIPop::In(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

void UIWRoundEnd::OnShowEnd() {
    BindButtons();
}

Engine::Task<void> UIWRoundEnd::HideAnimation(Engine::CancellationToken ct) {
    return UIPop::Out(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

void UIWRoundEnd::OnHideEnd() {
    // The indicator moves only now, after the hide, and not together with Level in Leave. A hide
    // that no button caused leaves it alone, as does a lost round.
    if (_victory && _left && _data) _data->LevelIndicator.SetValue(_data->LevelIndicator.Value() + 1);
    _left = false;
}

void UIWRoundEnd::BindButtons() {
    // Dropping the earlier subscriptions first keeps a second show from stacking another handler
    // on the same buttons.
    ButtonsBindingsDisposables().Clear();
    // Stays empty until the first button that exists, whose stream starts the chain; later ones
    // are merged into it. A template may therefore leave out some buttons, and only having none is
    // an error.
    std::optional<Engine::Observable<Engine::Unit>> clicks;
    for (const auto* button : {&_continueButton, &_restartButton, &_noThanksButton}) {
        if (!*button) continue;
        auto stream = (*button)->OnClickAsObservable();
        clicks = clicks ? clicks->Merge(stream) : stream;
    }
    if (!clicks) {
        LogError("The round-end window has no button to leave it");
        return;
    }
    Engine::Ref<UIWRoundEnd> self(this);
    // First is applied to the merged stream, not to each button, so pressing two different buttons
    // still leaves the round once.
    clicks->First()
        .Subscribe([self](const Engine::Unit&) {
            if (self) self->Leave();
        })
        .AddTo(ButtonsBindingsDisposables());
}

void UIWRoundEnd::Leave() {
    ButtonsBindingsDisposables().Clear();
    _left = true;
    if (!_victory) {
        Events::RoundFinished.OnNext(false);
        return;
    }
    // With 100 money, a reward of 50 and level 3, this stores 150 and then level 4. Swapping the
    // two assignments would let the save triggered by Level run before the reward is in.
    if (_data) {
        // Money first: Level's immediate save then stores both in one transaction.
        _data->Money.SetValue(_data->Money.Value() + _reward);
        _data->Level.SetValue(_data->Level.Value() + 1);
    } else {
        LogError("No player data: the reward of the won round can't be credited");
    }
    // Fired last, so listeners that read the player data find the reward and the new level already
    // there. It also fires when the data is absent, so the round can still end.
    Events::RoundFinished.OnNext(true);
}

}  // namespace Tarnwick::UI
