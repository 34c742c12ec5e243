/*
 * Keeps the merge window's labels, charge bars and buttons in step with the game's data, and turns
 * clicks into a hero purchase or a round launch. OnCreation resolves the managers; OnShowBegin
 * then subscribes to the data and events in the group tied to the show, so each show binds and
 * paints afresh. Charge bars depend on three values that change separately, so the last progress
 * is remembered in `_progress` for redraws set off by the other two. Until the first tutorial step
 * is done, a finger hint also runs, and its shared HintState lets a purchase click or a hide end
 * it, whichever comes first.
 */
#include "game/ui/UIWMergeGameplay.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/AsyncTaskExtension.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/input/PIButton.h"
#include "framework/ui/UIM.h"
#include "game/components/CMergeable.h"
#include "game/configs/CoreConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MGame.h"
#include "game/managers/MMeta.h"
#include "game/managers/Vibrations.h"
#include "game/ui/TutorRoutines.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/ui/UIPop.h"

namespace Tarnwick::UI {

using Ambrel::Core::Extensions::AsyncTaskExtension;
using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Utilities::CorCol;
using Ambrel::Utilities::TimeScaleType;
using Configs::VibrationsTypes;

ENGINE_REGISTER(UIWMergeGameplay, t) {
    t.Field("_goToSquadGameplayButton", &UIWMergeGameplay::_goToSquadGameplayButton)
        .Field("_squadSizeLabel", &UIWMergeGameplay::_squadSizeLabel)
        .Field("_spawnMergeHeroButton", &UIWMergeGameplay::_spawnMergeHeroButton)
        .Field("_spawnChargeFillImgs", &UIWMergeGameplay::_spawnChargeFillImgs)
        .Field("_spawnChargeNumberLabel", &UIWMergeGameplay::_spawnChargeNumberLabel)
        .Field("_moneyLabel", &UIWMergeGameplay::_moneyLabel)
        .Field("_levelLabel", &UIWMergeGameplay::_levelLabel)
        .Field("_activeBlueButtonSprite", &UIWMergeGameplay::_activeBlueButtonSprite)
        .Field("_activeOrangeButtonSprite", &UIWMergeGameplay::_activeOrangeButtonSprite)
        .Field("_inactiveButtonSprite", &UIWMergeGameplay::_inactiveButtonSprite)
        .Field("_popTarget", &UIWMergeGameplay::_popTarget)
        .Field("_popGroup", &UIWMergeGameplay::_popGroup);
}

namespace {
// The button's picture: its face colour while interactable, the inactive one when not.
void Paint(Ambrel::Utilities::PIButton* button, const Engine::Color& face, const Engine::Color& inactive,
           bool interactable) {
    if (!button) return;
    button->SetNotInteractableColor(inactive);
    // The colour and the interactable flag are set together from one condition, so a button cannot
    // look active while it refuses clicks.
    button->SetButtonColor(interactable ? face : inactive);
    button->SetInteractable(interactable);
}
}  // namespace

UIWMergeGameplay::UIWMergeGameplay() = default;

Engine::Task<void> UIWMergeGameplay::OnCreation() {
    _mMeta = co_await Managers::ResolveAsync<AppManagers::MMeta>();
    _mData = co_await Managers::ResolveAsync<AppManagers::MData>();
    Engine::Ref<AppManagers::MGame> game(co_await Managers::ResolveAsync<AppManagers::MGame>());
    _mConfig = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    if (!_mMeta || !_mData || !game || !_mConfig)
        LogError("the spawning, data, game or config manager is missing");
    // A launcher set beforehand is kept; otherwise the game manager starts the round. The lambda
    // holds a handle, so if the manager is gone by then the launch completes at once without a
    // round.
    if (!RoundLauncher && game)
        RoundLauncher = [game]() { return game ? game->LaunchRound() : Engine::CompletedTask(); };
}

void UIWMergeGameplay::OnShowBegin() {
    if (!_mMeta || !_mData || !_mConfig) return;  // reported at creation
    auto& subs = ShowtimeDisposables();
    if (_spawnMergeHeroButton)
        _spawnMergeHeroButton->OnClickAsObservable().Subscribe([this] { OnBuyClicked(); }).AddTo(subs);
    if (_goToSquadGameplayButton)
        _goToSquadGameplayButton->OnClickAsObservable().Subscribe([this] { OnBattleClicked(); }).AddTo(subs);
    // Repeated equal progress values are dropped, so the bars are not rewritten when nothing has
    // moved.
    _mMeta->CurrentSpawnChargeProgress.AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this](const float& p) { UpdateChargeFill(p); })
        .AddTo(subs);
    Events::HeroMerged.AsObservable().Subscribe([this] { UpdateBattleButton(); }).AddTo(subs);
    Events::HeroSpawned.AsObservable().Subscribe([this] { UpdateBattleButton(); }).AddTo(subs);
    // The two events above report changes, so this call paints the state the window opens with.
    UpdateBattleButton();
    // A new charge count affects the label, the buy button and the bars. The bars are redrawn with
    // the remembered progress, because the progress stream need not deliver a value at the same
    // moment.
    _mData->CurrentSpawnCharges
        .Subscribe([this](const int32_t& v) {
            UpdateChargeLabel();
            UpdateBuyButton(v);
            UpdateChargeFill(_progress);
        })
        .AddTo(subs);
    // The first value is skipped, as the charge subscription above draws the label and bars with
    // the current maximum. The buy button is left out because it depends on the charges alone.
    _mData->MaxSpawnCharges.AsObservable()
        .Skip(1)
        .Subscribe([this] {
            UpdateChargeLabel();
            UpdateChargeFill(_progress);
        })
        .AddTo(subs);
    // The label is tested once, when subscribing; the handler then writes to it without a further
    // test.
    if (_moneyLabel)
        _mData->Money.Subscribe([this](const int32_t& v) { _moneyLabel->SetText(fmt::format("{}", v)); })
            .AddTo(subs);
    // The stored level counts from 0, so 0 is shown as "LEVEL 1".
    if (_levelLabel)
        _mData->LevelIndicator
            .Subscribe([this](const int32_t& v) { _levelLabel->SetText(fmt::format("LEVEL {}", v + 1)); })
            .AddTo(subs);
    if (_mData->TutorialStepCompleted.Value() <= 0) StartFingerHint();
}

Engine::Task<void> UIWMergeGameplay::ShowAnimation(Engine::CancellationToken ct) {
    return UIPop::In(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

Engine::Task<void> UIWMergeGameplay::HideAnimation(Engine::CancellationToken ct) {
    return UIPop::Out(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

void UIWMergeGameplay::OnBuyClicked() {
    if (!_mMeta || !_mData) return;
    // The slot and the charge are taken inside the call, so two clicks of one frame buy two heroes
    // or the second one finds nothing left.
    if (_mMeta->TrySpawnMergeHero(_mData->MergeSpawnLevel.Value()))
        AppManagers::Vibrations::PlayVibration(VibrationsTypes::Spawn);
    else
        AppManagers::Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);
    // The first click completes the tutorial step whether or not a hero was bought. The counter
    // goes from 0 to 1, so later clicks skip this block and later shows start no hint.
    if (_mData->TutorialStepCompleted.Value() <= 0) {
        if (auto* finger = Ambrel::Core::UI::UIM::ResolveUIEntity<UIPTutorFinger>())
            AsyncTaskExtension::RunParallel(finger->Hide(true));
        // Ends the hint through HintState::End, which also covers a hint still waiting for its
        // finger to be registered.
        _tutorDisposable.Clear();
        _mData->TutorialStepCompleted.SetValue(_mData->TutorialStepCompleted.Value() + 1);
    }
}

void UIWMergeGameplay::OnBattleClicked() {
    // Clicks are dropped while a launch is still pending, so one round is not launched twice.
    if (_launching) return;
    AppManagers::Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);
    AsyncTaskExtension::RunParallel(Launch());
}

Engine::Task<void> UIWMergeGameplay::Launch() {
    // Tested before the flag goes up, so leaving here does not lock the button.
    if (!RoundLauncher) {
        LogError("no round launch is set; the battle button does nothing");
        co_return;
    }
    _launching = true;
    // The window may be destroyed while the round is launching, so the flag is touched through a
    // handle that can be tested.
    Engine::Ref<UIWMergeGameplay> self(this);
    try {
        co_await RoundLauncher();
    } catch (...) {
        // The flag is lowered on failure too; otherwise the battle button would ignore clicks from
        // then on.
        if (self) self->_launching = false;
        throw;  // reaches the log as an unhandled failure
    }
    if (self) self->_launching = false;
}

// Fills the images in order: those below the charge count are full, the next shows the progress
// and the rest are empty. With six images, a maximum of 5, 2 charges and progress 0.4, images 0
// and 1 are full, 2 is at 0.4, 3 and 4 are empty and 5 is hidden.
void UIWMergeGameplay::UpdateChargeFill(float progress) {
    // Stored before the early return, so a later redraw has the newest progress.
    _progress = progress;
    if (!_mData) return;
    // A negative maximum counts as 0, which hides all the images.
    const int max = std::max(_mData->MaxSpawnCharges.Value(), 0);
    const int charges = _mData->CurrentSpawnCharges.Value();
    const int count = int(_spawnChargeFillImgs.size());
    for (int k = 0; k < count; ++k) {
        Engine::Image* img = _spawnChargeFillImgs[size_t(k)].Get();
        if (!img) continue;
        if (k >= max) {
            img->GetGameObject().SetActive(false);
            continue;
        }
        // Switched on again explicitly, because an earlier, smaller maximum may have hidden this
        // image.
        img->GetGameObject().SetActive(true);
        img->SetFillAmount(k < charges ? 1.0f : (k == charges ? progress : 0.0f));
    }
}

void UIWMergeGameplay::UpdateChargeLabel() {
    if (!_spawnChargeNumberLabel || !_mData) return;
    _spawnChargeNumberLabel->SetText(
        fmt::format("{0}/{1}", _mData->CurrentSpawnCharges.Value(), _mData->MaxSpawnCharges.Value()));
}

void UIWMergeGameplay::UpdateBuyButton(int charges) {
    Paint(_spawnMergeHeroButton.Get(), _activeOrangeButtonSprite, _inactiveButtonSprite, charges > 0);
}

// The minimum decides whether the button works, while the maximum is only displayed. With limits
// of 3 and 10, four heroes give an active button and "4/10"; two give an inactive one and "2/10".
void UIWMergeGameplay::UpdateBattleButton() {
    if (!_mConfig || !_mConfig->Core()) return;
    const auto& minMax = _mConfig->Core()->HeroesInSquadMinMax;
    const int n = Components::CMergeable::GetAllComponents().Count();
    Paint(_goToSquadGameplayButton.Get(), _activeBlueButtonSprite, _inactiveButtonSprite, n >= minMax.x);
    if (_squadSizeLabel) _squadSizeLabel->SetText(fmt::format("{0}/{1}", n, minMax.y));
}

namespace {
// The finger's press loop over the point `at` gives; it ends when the finger goes. The point is
// taken after a frame and again at every round, so a window shown before its first layout pass
// still points at the right place.
Engine::Routine HintLoop(Engine::Ref<UIPTutorFinger> finger, std::function<Engine::Vector2()> at) {
    co_await TutorRoutines::WaitRealtime(0.0f);
    // One round takes about 3.05 s, and the point is taken at its start, so a button that has
    // moved is followed from the next round on.
    while (finger) {
        co_await finger->Move(at(), 0.0f);
        // Undoes whatever scale the finger came with. From the second round on it is already at 1,
        // so this step merely holds for 0.35 s.
        co_await finger->Scale(1.0f, 0.35f);
        co_await finger->Delay(1.0f);
        // The dip to 0.85 and back is the press gesture.
        co_await finger->Scale(0.85f, 0.35f);
        co_await finger->Scale(1.0f, 0.35f);
        co_await finger->Delay(1.0f);
    }
}
}  // namespace

// Ends the hint (from either disposable group): stops the loop and takes the finger away.
struct UIWMergeGameplay::HintState {
    // Makes End work once although two disposables call it, and tells FingerHint after its wait
    // that the hint is already over.
    bool alive = true;
    Engine::RoutineHandle loop;
    Engine::Ref<UIPTutorFinger> finger;
    void End() {
        if (!alive) return;
        alive = false;
        loop.Stop();
        // The finger is unset while FingerHint still waits for it, and the panel may have been
        // closed by the buy click, so both are tested.
        if (finger && finger->IsOpen.Value()) AsyncTaskExtension::RunParallel(finger->Hide(true));
    }
};

// Undoes the entering scale so the finger aims at where the button will come to rest. With the
// pivot at x = 500, scale 0.6 and the button now at 620, the result is 500 + 120 / 0.6 = 700.
Engine::Vector2 UIWMergeGameplay::BuyButtonRestingPosition() const {
    if (!_spawnMergeHeroButton) return Engine::Vector2(0.0f);
    // The entering motion scales the content about its pivot: the button is put back at full scale.
    Engine::Vector3 at = _spawnMergeHeroButton->GetTransform().GetPosition();
    if (_popTarget) {
        const Engine::Vector3 pivot = _popTarget->GetPosition();
        const float scale = _popTarget->GetLocalScale().x;
        // A scale of 0 cannot be divided out, so the current position is used as it is.
        if (scale > 0.0f) at = pivot + (at - pivot) / scale;
    }
    return Engine::Vector2(at);
}

void UIWMergeGameplay::StartFingerHint() {
    auto state = std::make_shared<HintState>();
    // Both disposables are in place before the task starts, so a click or a hide during its wait
    // is not missed. One left over from an earlier show does nothing when disposed, since that
    // state has already ended.
    Engine::Disposable::Create([state] { state->End(); }).AddTo(_tutorDisposable);
    Engine::Disposable::Create([state] { state->End(); }).AddTo(ShowtimeDisposables());
    AsyncTaskExtension::RunParallel(FingerHint(state));
}

Engine::Task<void> UIWMergeGameplay::FingerHint(std::shared_ptr<HintState> state) {
    Engine::Ref<UIWMergeGameplay> self(this);
    // Panels register one per frame after start-up: wait for the finger when it is not there yet.
    UIPTutorFinger* finger = co_await Ambrel::Core::UI::UIM::ResolveUIEntityAsync<UIPTutorFinger>();
    // Any of these may have changed during the wait: the window destroyed, the hint ended, or no
    // finger found. Going on after the hint has ended would show a finger that nothing takes away.
    if (!self || !state->alive || !finger || !_spawnMergeHeroButton) co_return;
    // Recorded before the panel is shown, so End can hide it from here on.
    state->finger = Engine::Ref<UIPTutorFinger>(finger);
    AsyncTaskExtension::RunParallel(finger->Show(true));
    // The handle is kept in the state so that End can stop the loop. The position is passed as a
    // function, which is asked again each round, and unscaled time keeps the hint moving while the
    // game is paused.
    state->loop = CorCol::Start(
        HintLoop(state->finger,
                 [self] { return self ? self->BuyButtonRestingPosition() : Engine::Vector2(0.0f); }),
        TimeScaleType::UNSCALED, finger);
}

}  // namespace Tarnwick::UI
