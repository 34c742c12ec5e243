/*
 * Chains the stages of a round as coroutines linked by events: each stage drops the previous
 * stage's subscription, and the first two arm a one-shot listener for the event that starts the
 * next. The listener is armed before the stage's first wait, so an event fired during a fade or an
 * operation is not lost. Each coroutine holds a Ref to the manager and tests it after waiting,
 * since the manager may be gone by then.
 */
#include "game/managers/MGame.h"

#include "framework/core/Managers.h"
#include "framework/core/Operations.h"
#include "framework/ui/UIM.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "game/managers/MWorld.h"
#include "game/operations/OnGameplayFinishOperation.h"
#include "game/operations/OnGameplayStartOperation.h"
#include "game/ui/UIWRoundEnd.h"

namespace Tarnwick::AppManagers {

ENGINE_REGISTER(MGame, t) {}

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::OperationsCore::Operations;
using Ambrel::Core::UI::UIM;

Engine::Task<void> MGame::ManagerInitialization() {
    Engine::Ref<MGame> self(this);
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    if (!self) co_return;
    MData* data = co_await Managers::ResolveAsync<MData>();
    if (!self) co_return;
    MConfig* config = co_await Managers::ResolveAsync<MConfig>();
    if (!self) co_return;
    // Stored without a null test, so the code that uses these references checks them itself.
    _mWorld = world;
    _data = data;
    _config = config;
}

void MGame::OnManagerDisable() {
    // An event that fires after this finds no listener and starts no further stage; a coroutine
    // already running is not stopped by it.
    _roundDisposables.Clear();
}

int32_t MGame::RoundReward() const {
    Configs::LevelsConfig* levels = _config ? _config->Levels() : nullptr;
    const int32_t base = (levels && _data) ? levels->GetRoundReward(_data->Level.Value()) : 0;
    return base + AdditionalRoundReward.Value();
}

Engine::Task<void> MGame::LaunchRound() {
    Engine::Ref<MGame> self(this);
    _roundDisposables.Clear();
    Events::RoundEndConditionsReached.AsObservable()
        .First()
        .Subscribe([self](const bool& victory) {
            if (self) self->OnEndConditionsReached(victory).Forget();
        })
        .AddTo(_roundDisposables);

    co_await UIM::Fade(FADE_IN_DURATION);
    if (!self) co_return;
    if (_mWorld)
        _mWorld->ActivateLevel().Forget();
    else
        LogError("No world manager: the level can't be activated");
    UIM::FadeOut(FADE_OUT_DURATION).Forget();
    co_await Operations::Run<AppOperations::OnGameplayStartOperation>();
    if (!self) co_return;
    // Reset before RoundStarted goes out, so a bonus added by one of its listeners is kept.
    AdditionalRoundReward.SetValue(0);
    Events::RoundStarted.OnNext(Engine::Unit{});
}

Engine::Task<void> MGame::OnEndConditionsReached(bool victory) {
    Engine::Ref<MGame> self(this);
    _roundDisposables.Clear();
    Events::RoundFinished.AsObservable()
        .First()
        .Subscribe([self](const bool& won) {
            if (self) self->OnRoundEnded(won).Forget();
        })
        .AddTo(_roundDisposables);

    co_await Operations::Run<AppOperations::OnGameplayFinishOperation>(victory);
    if (!self) co_return;
    // Read after the finish operation, so bonuses added during it count, and before the window
    // advances Level, so the finished level is paid: 50 for the level plus a bonus of 20 gives 70.
    const int32_t reward = RoundReward();
    UI::UIWRoundEnd* window = co_await UIM::ResolveUIEntityAsync<UI::UIWRoundEnd>(ROUND_END_WINDOW_TIMEOUT);
    if (!self) co_return;
    if (!window) {
        // The time-out has been logged by the UI manager; the round can only be left by a new launch.
        LogError("The round-end window is missing: the round can't be left");
        co_return;
    }
    window->SetData(victory, reward);
    window->ShowWithTransition(ROUND_END_TRANSITION).Forget();
}

Engine::Task<void> MGame::OnRoundEnded(bool victory) {
    (void)victory;  // a won round's level advance was stored with its reward
    Engine::Ref<MGame> self(this);
    _roundDisposables.Clear();
    co_await UIM::Fade(FADE_IN_DURATION);
    if (!self) co_return;
    // Unlike the activation in LaunchRound this is awaited, so the fade-out does not begin until
    // the preload has finished.
    if (_mWorld)
        co_await _mWorld->PreloadLevel();
    else
        LogError("No world manager: the next level can't be loaded");
    if (!self) co_return;
    UIM::FadeOut(FADE_OUT_DURATION).Forget();
}

}  // namespace Tarnwick::AppManagers
