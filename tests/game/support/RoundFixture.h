#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsBackend.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/MGame.h"
#include "game/managers/MWorld.h"
#include "game/ui/UIWRoundEnd.h"
#include "support/MainSceneFixture.h"

namespace GameTests {

// The main scene with the round flow's managers at hand and a journal of the round's events:
// "started", "end won|lost", "finished won|lost", in firing order.
class RoundFixture : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        using Ambrel::Core::ManagersCore::Managers;
        game = Managers::Resolve<Tarnwick::AppManagers::MGame>();
        data = Managers::Resolve<Tarnwick::AppManagers::MData>();
        world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
        ui = Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(world, nullptr);
        ASSERT_NE(ui, nullptr);
        RunFrames(60);  // the start-up fade gone, every UI entity created
        window = ui->ResolveUIEntity<Tarnwick::UI::UIWRoundEnd>();
        ASSERT_NE(window, nullptr);
        // One hero in the squad: a battle with nobody on the field is lost as soon as it starts.
        ASSERT_FALSE(data->CurrentSquad.empty());
        data->CurrentSquad[0].SetValue(1);
        using Tarnwick::Events;
        Events::RoundStarted.AsObservable()
            .Subscribe([this](const Engine::Unit&) { journal.push_back("started"); })
            .AddTo(subs);
        Events::RoundEndConditionsReached.AsObservable()
            .Subscribe([this](const bool& won) { journal.push_back(won ? "end won" : "end lost"); })
            .AddTo(subs);
        Events::RoundFinished.AsObservable()
            .Subscribe([this](const bool& won) { journal.push_back(won ? "finished won" : "finished lost"); })
            .AddTo(subs);
    }
    void TearDown() override {
        subs.Clear();
        MainSceneFixture::TearDown();
    }

    // Launches and plays the launch through (fades included).
    void Launch() {
        game->LaunchRound().Forget();
        RunFrames(90);
    }
    // Fires the end condition and waits until the round-end window's show has ended.
    void EndRound(bool won) {
        Tarnwick::Events::RoundEndConditionsReached.OnNext(won);
        RunFrames(40);
    }
    float FadeAlpha() const { return ui->FadeCG()->GetAlpha(); }
    bool WindowShown() const { return ui->CurrentWindow().Value().Get() == window; }
    size_t Vibrations() const {
        auto* h = Engine::Haptics::Recording();
        return h ? h->Requests().size() : 0;
    }

    Tarnwick::AppManagers::MGame* game = nullptr;
    Tarnwick::AppManagers::MData* data = nullptr;
    Tarnwick::AppManagers::MWorld* world = nullptr;
    Ambrel::Core::UI::Manager::UIManager* ui = nullptr;
    Tarnwick::UI::UIWRoundEnd* window = nullptr;
    std::vector<std::string> journal;
    Engine::CompositeDisposable subs;
};

}  // namespace GameTests
