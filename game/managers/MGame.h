#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/Manager.h"

namespace Tarnwick::AppManagers {

class MConfig;
class MData;
class MWorld;

// Drives a round from its launch to the next merge phase:
// - LaunchRound: fade in (0.5 s), activate the level, fade out (1 s, not awaited), battle camera and
//   window (OnGameplayStartOperation), AdditionalRoundReward = 0, RoundStarted.
// - The first RoundEndConditionsReached of the round (later ones are ignored): OnGameplayFinish-
//   Operation, reward = LevelsConfig.GetRoundReward(Level) + AdditionalRoundReward, the round-end
//   window (waited for up to 30 s) gets the result and opens through the "CrossFade" transition.
// - The first RoundFinished: fade in (0.5 s), the next level loaded inactive (the merge phase), fade
//   out (1 s, not awaited).
//
// The reward and the level advance of a won round are stored together: the round-end window credits
// the money and advances Level in one synchronous step (Level's save writes both in one
// transaction) before it fires RoundFinished, so no save in between can keep one without the other
// and a restart never replays a paid level. OnRoundEnded therefore does not advance Level itself.
//
// Without the round-end window after the 30 s wait the round cannot be left: the time-out is logged
// and the screen stays on the battle; a new LaunchRound still works. Each step clears the
// subscriptions of the previous one, so a round launched again forgets whatever was left.
//
// Initialization waits for MWorld, then MData, then MConfig. Main thread only.
class MGame : public Ambrel::Core::ManagersCore::Manager<MGame> {
    ENGINE_OBJECT(MGame, Ambrel::Core::ManagersCore::Manager<MGame>)
public:
    static constexpr float FADE_IN_DURATION = 0.5f;
    static constexpr float FADE_OUT_DURATION = 1.0f;
    static constexpr float ROUND_END_WINDOW_TIMEOUT = 30.0f;
    static constexpr const char* ROUND_END_TRANSITION = "CrossFade";

    // Added to the round reward when the round ends; 0 at each launch.
    Engine::ReactiveProperty<int32_t> AdditionalRoundReward{0};

    // Called by the main window's play action and the merge window's battle button.
    Engine::Task<void> LaunchRound();
    // Run from the round's event streams.
    Engine::Task<void> OnEndConditionsReached(bool victory);
    Engine::Task<void> OnRoundEnded(bool victory);

    // The reward of the round at the current Level (none: 0 with MConfig missing).
    int32_t RoundReward() const;

protected:
    Engine::Task<void> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    Engine::CompositeDisposable _roundDisposables;
    Engine::Ref<MWorld> _mWorld;
    Engine::Ref<MData> _data;
    Engine::Ref<MConfig> _config;
};

}  // namespace Tarnwick::AppManagers
