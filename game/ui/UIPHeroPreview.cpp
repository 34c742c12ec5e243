/*
 * Shows a hero on a card and reveals its continue button late. Present sets up the hero and the
 * level text and then opens the window; the start of the show switches the preview camera on and
 * launches RevealButton alongside the entering animation. The click is bound at the very end of
 * that routine, so the reveal is also what makes the window closable by the button. UIPop supplies
 * both window motions.
 */
#include "game/ui/UIPHeroPreview.h"

#include <fmt/format.h>
#include <memory>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/Time.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/AsyncTaskExtension.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIM.h"
#include "game/managers/MCamera.h"
#include "game/ui/UIPop.h"
#include "game/utilities/Curves.h"
// MCamera.h names these only; its handles need them whole where it is used.
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "game/components/HeroPartsLinksContainer.h"

namespace Tarnwick::UI {

using Ambrel::Core::Extensions::AsyncTaskExtension;
using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Utilities::CorCol;
using Utilities::AnimationCurves::Curves;
using Utilities::AnimationCurves::CurveType;

ENGINE_REGISTER(UIPHeroPreview, t) {
    t.Field("_buttonGroup", &UIPHeroPreview::_buttonGroup)
        .Field("_continueButton", &UIPHeroPreview::_continueButton)
        .Field("_levelLabel", &UIPHeroPreview::_levelLabel)
        .Field("_popTarget", &UIPHeroPreview::_popTarget)
        .Field("_popGroup", &UIPHeroPreview::_popGroup);
}

Engine::Task<void> UIPHeroPreview::OnCreation() {
    // Later uses test this handle, so without the manager the window still opens, with its level
    // text and button.
    _mCamera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    if (!_mCamera) LogError("the camera manager is missing; the preview shows no hero");
}

Engine::Task<void> UIPHeroPreview::Present(int heroLevel) {
    // Hero and text are set before ShowWindow, so the card does not open with the previous level
    // on it. A stored level of 0 reads "LEVEL 1".
    if (_mCamera) _mCamera->SetPreviewHeroTypeView(heroLevel);
    if (_levelLabel) _levelLabel->SetText(fmt::format("LEVEL {}", heroLevel + 1));
    auto* ui = UIManagerOrLog();
    if (!ui) co_return;
    co_await ui->ShowWindow(this, true);
}

void UIPHeroPreview::OnShowBegin() {
    // The last show left the group at alpha 1, so it is set back before the new reveal waits out
    // its delay.
    if (_buttonGroup) _buttonGroup->SetAlpha(0.0f);
    if (_mCamera) _mCamera->SetPreviewCameraState(true);
    AsyncTaskExtension::RunParallel(RevealButton());
}

Engine::Task<void> UIPHeroPreview::RevealButton() {
    // Bound to this show: a hide stops the wait or the fade where it is.
    auto cts = std::make_shared<Engine::CancellationTokenSource>();
    // The disposable shares ownership of the source, which keeps it alive for as long as the show
    // may still cancel it.
    Engine::Disposable::Create([cts] { cts->Cancel(); }).AddTo(ShowtimeDisposables());
    Engine::CancellationToken ct = cts->Token();
    Engine::Ref<UIPHeroPreview> self(this);
    try {
        co_await Engine::Delay(BUTTON_DELAY, ct);
        const double start = Engine::Time::TimeSinceStart();
        Engine::Ref<Engine::CanvasGroup> group = _buttonGroup;
        while (true) {
            // Progress comes from the clock and not from a frame count: 0.25 s into the fade t is
            // 0.5, whatever the frame rate.
            const float t = float((Engine::Time::TimeSinceStart() - start) / BUTTON_FADE_DURATION);
            // The window or the group may be destroyed during a frame's wait, so both are tested
            // before the group is touched. An unset group also ends the routine here, before the
            // click is bound.
            if (!self || !group) co_return;
            if (t >= 1.0f) break;
            group->SetAlpha(Curves::EvaluateOrLinear(CurveType::EaseInOut, t));
            co_await Engine::NextFrame(ct);
        }
        group->SetAlpha(1.0f);
    } catch (const Engine::OperationCanceledException&) {
        // Cancellation is the normal end when the window hides early, so it is not passed on as a
        // failure.
        co_return;
    }
    if (!self || !_continueButton) co_return;
    // First() lets one click through and then completes, so a double click cannot start a second
    // hide from this binding.
    _continueButton->OnClickAsObservable()
        .First()
        .Subscribe([this] { AsyncTaskExtension::RunParallel(Hide(true)); })
        .AddTo(ButtonsBindingsDisposables());
}

// The camera view is kept until the hide has ended, so the hero does not vanish while the card is
// still leaving.
void UIPHeroPreview::OnHideEnd() {
    if (_mCamera) _mCamera->SetPreviewCameraState(false);
}

Engine::Task<void> UIPHeroPreview::ShowAnimation(Engine::CancellationToken ct) {
    return UIPop::In(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

Engine::Task<void> UIPHeroPreview::HideAnimation(Engine::CancellationToken ct) {
    return UIPop::Out(_popTarget.Get(), _popGroup.Get(), std::move(ct));
}

}  // namespace Tarnwick::UI
