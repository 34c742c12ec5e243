/*
 * Plays the merge window and the hero preview in the loaded main scene through touches, and checks
 * the stored data, the board and the labels against each other. The first fixture waits out the
 * start-up fade, resolves the window and replaces its round launcher with one that counts calls
 * and stays suspended until a test completes it. Tests then set charges or progress directly, tap
 * the buttons and look for changes, often without running a frame, because the window reacts to
 * value changes at once. The second fixture builds on the first and adds the preview, whose
 * continue button fades in late and leads back to the merge window. Most tests end by checking
 * that no error was logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Managers.h"
#include "framework/input/PIButton.h"
#include "framework/ui/UIManager.h"
#include "game/components/CMergeable.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/MMeta.h"
#include "game/managers/MWorld.h"
#include "game/ui/UIPHeroPreview.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/ui/UIWMergeGameplay.h"
#include "support/MainSceneFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Utilities::PIButton;
using Engine::Vector2;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MMeta;
using Tarnwick::Components::CMergeable;
using Tarnwick::UI::UIWMergeGameplay;

// The merge window of the main scene on a fresh install, shown through the UI manager and driven by
// touches on its buttons.
class UIWMergeGameplayTest : public GameTests::MainSceneFixture {
protected:
    void SetUp() override {
        GameTests::MainSceneFixture::SetUp();
        ui = Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
        data = Managers::Resolve<MData>();
        meta = Managers::Resolve<MMeta>();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(meta, nullptr);
        RunFrames(90);  // the start-up fade lifted: it takes every touch while it covers the screen
        window = ui->ResolveUIEntity<UIWMergeGameplay>();
        ASSERT_NE(window, nullptr) << "made at start-up from the UI configuration";
        roundFlow = window->RoundLauncher;
        launches = 0;
        // Suspends on the fixture's own task source, which keeps the window in its launching state
        // for as long as a test wants. `launch` is read when the button is pressed, not when this
        // is assigned.
        window->RoundLauncher = [this]() -> Engine::Task<void> {
            ++launches;
            co_await launch.GetTask();
        };
    }
    void TearDown() override {
        // Lets a launch that is still suspended finish while the window exists, before the scene
        // goes. The Try form is needed because a test may have completed the source already.
        launch.TrySetResult();
        GameTests::MainSceneFixture::TearDown();
    }
    void Show(bool animated = false) {
        (void)ui->ShowWindow(window, animated);
        // An animated show gets 30 frames to finish entering; an immediate one needs a single
        // frame to settle.
        RunFrames(animated ? 30 : 1);
    }
    template <class T>
    T* Part(const std::string& path) const {
        Engine::Transform* t = window->GetTransform().Find(path);
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        // A wrong path therefore records a failure and gives null, which TextOf and Fill turn into
        // values no real part has.
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject().GetComponent<T>() : nullptr;
    }
    PIButton* Buy() const { return Part<PIButton>("Content/Bottom/BuyButton"); }
    PIButton* Battle() const { return Part<PIButton>("Content/Bottom/BattleButton"); }
    std::string TextOf(const std::string& path) const {
        auto* t = Part<Engine::Text>(path);
        return t ? t->GetText() : "<none>";
    }
    std::string ChargeText() const { return TextOf("Content/Bottom/ChargeGauge/ChargeText"); }
    std::string SquadText() const { return TextOf("Content/Bottom/Squad/SquadText"); }
    float Fill(int k) const {
        auto* img = Part<Engine::Image>("Content/Bottom/ChargeGauge/Slot" + std::to_string(k) + "/Fill");
        return img ? img->GetFillAmount() : -1.0f;
    }
    static Vector2 Centre(const Engine::Component* c) {
        // The transform's position serves as the touch point. It is read anew at each call, so it
        // stays right while a parent is being scaled by an animation.
        const Engine::Vector3 p = c->GetTransform().GetPosition();
        return {p.x, p.y};
    }
    static int Heroes() { return CMergeable::GetAllComponents().Count(); }
    int SquadSlotsUsed() const {
        int n = 0;
        for (const auto& slot : data->CurrentSquad)
            n += slot.Value() >= 0 ? 1 : 0;
        return n;
    }
    int Errors() { return LogSink().Count(Engine::LogLevel::Error); }

    Ambrel::Core::UI::Manager::UIManager* ui = nullptr;
    MData* data = nullptr;
    MMeta* meta = nullptr;
    UIWMergeGameplay* window = nullptr;
    Engine::TaskCompletionSource<void> launch;
    std::function<Engine::Task<void>()> roundFlow;  // the launch creation set
    int launches = 0;
};

TEST_F(UIWMergeGameplayTest, BuyingSpendsAChargeSpawnsAHeroAndEnablesTheLaunch) {
    Show();
    ASSERT_EQ(Heroes(), 0);
    EXPECT_EQ(ChargeText(), "5/5");
    EXPECT_EQ(SquadText(), "0/6");
    EXPECT_TRUE(Buy()->IsInteractable());
    EXPECT_FALSE(Battle()->IsInteractable()) << "an empty board cannot fight";

    Tap(Centre(Buy()));
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 4);
    EXPECT_EQ(Heroes(), 1);
    EXPECT_EQ(SquadSlotsUsed(), 1);
    EXPECT_EQ(ChargeText(), "4/5");
    EXPECT_EQ(SquadText(), "1/6") << "the squad count follows the board";
    EXPECT_TRUE(Battle()->IsInteractable());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, WithoutAChargeTheBuyButtonIsGreyAndIgnoresTaps) {
    Show();
    data->CurrentSpawnCharges.SetValue(0);
    // No frame is run after the charge is set: the button has to follow the value's change itself.
    EXPECT_FALSE(Buy()->IsInteractable());
    EXPECT_EQ(Buy()->ButtonColor(), Battle()->NotInteractableColor()) << "the inactive picture";
    EXPECT_EQ(ChargeText(), "0/5");
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 0);
    EXPECT_EQ(SquadSlotsUsed(), 0);
    // One charge back: orange and pressable again.
    data->CurrentSpawnCharges.SetValue(1);
    EXPECT_TRUE(Buy()->IsInteractable());
    EXPECT_NE(Buy()->ButtonColor(), Buy()->NotInteractableColor());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TwoBuysInOneFrameTakeOneChargeAndOneSlotEach) {
    struct Case {
        int charges;
        int heroes;  // bought by two clicks of the same frame
    };
    // The cases share one board, which holds 0, 2 and then 3 heroes as they start, so purchases
    // are counted as a difference. The three bought in total fit in the six slots.
    for (const Case c : {Case{5, 2}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.charges);
        Show();
        const int heroesBefore = Heroes();
        data->CurrentSpawnCharges.SetValue(c.charges);
        // Setting 0 charges has just disabled the button. Enabling it by hand makes the purchase
        // itself answer for the missing charge, not the button's state.
        Buy()->SetInteractable(true);  // the first click may take the last charge
        Buy()->Click();
        Buy()->Click();
        RunFrames(1);
        // The result is the smaller of two clicks and the charges at hand: 5 gives 2, 1 gives 1, 0
        // gives 0.
        EXPECT_EQ(Heroes() - heroesBefore, c.heroes);
        EXPECT_EQ(data->CurrentSpawnCharges.Value(), c.charges - c.heroes) << "one charge per hero";
        EXPECT_EQ(SquadSlotsUsed(), Heroes()) << "each hero in its own slot";
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TwoFingersOnTheBuyButtonBuyOneHero) {
    struct Case {
        int charges;
        int heroes;  // bought by two fingers tapping in the same frame
    };
    for (const Case c : {Case{5, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.charges);
        Show();
        const int heroesBefore = Heroes();
        data->CurrentSpawnCharges.SetValue(c.charges);
        PressTouch(1, Centre(Buy()));
        // Both touches go down before the same frame, 40 units apart, and are lifted together.
        // Five charges would pay for two heroes, and two direct clicks do buy two, so the limit of
        // one comes from how the button treats touches.
        PressTouch(2, Centre(Buy()) + Vector2(40, 0));
        RunFrames(1);
        ReleaseTouch(1);
        ReleaseTouch(2);
        RunFrames(1);
        const int bought = Heroes() - heroesBefore;
        EXPECT_EQ(bought, c.heroes);
        EXPECT_EQ(data->CurrentSpawnCharges.Value(), c.charges - bought) << "one charge per hero";
        EXPECT_EQ(SquadSlotsUsed(), Heroes()) << "each hero in its own slot";
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, AFullBoardKeepsTheChargeAndReportsNothing) {
    Show();
    const int slots = int(data->CurrentSquad.size());
    ASSERT_GT(slots, 0);
    for (int i = 0; i < slots; ++i) {
        // Refilled before every tap because a full gauge of five charges could not fill six slots.
        data->CurrentSpawnCharges.SetValue(data->MaxSpawnCharges.Value());
        Tap(Centre(Buy()));
    }
    ASSERT_EQ(Heroes(), slots);
    // With charges left the button is not held back by an empty gauge, so the tap tests the full
    // board. A purchase that took the charge before looking for a slot would show 2 here.
    data->CurrentSpawnCharges.SetValue(3);
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), slots);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), 3);
    EXPECT_EQ(SquadText(), std::to_string(slots) + "/6");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TheGaugeFillsFromTheChargesAndTheProgressWithinItsImages) {
    Show();
    struct Case {
        int max, charges;
        float progress;
        std::vector<float> fills;  // -1: hidden
        const char* label;
    };
    // Slots below the charge count are full, the slot at the count shows the progress, later ones
    // are empty, and those from the maximum on are hidden. For a maximum of 3 with 1 charge and
    // progress 0.5 that gives 1, 0.5, 0, hidden, hidden.
    const std::vector<Case> cases = {
        {5, 2, 0.4f, {1, 1, 0.4f, 0, 0}, "2/5"},
        {5, 5, 0.0f, {1, 1, 1, 1, 1}, "5/5"},
        {5, 0, 0.75f, {0.75f, 0, 0, 0, 0}, "0/5"},
        {3, 1, 0.5f, {1, 0.5f, 0, -1, -1}, "1/3"},
        // A stored maximum larger than the gauge: the images it has, no index past them.
        {8, 6, 0.3f, {1, 1, 1, 1, 1}, "6/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        data->MaxSpawnCharges.SetValue(c.max);
        data->CurrentSpawnCharges.SetValue(c.charges);
        // Set last and checked without a frame in between, so a change of progress has to refresh
        // the gauge on its own.
        meta->CurrentSpawnChargeProgress.SetValue(c.progress);
        for (int k = 0; k < 5; ++k) {
            auto* img = Part<Engine::Image>("Content/Bottom/ChargeGauge/Slot" + std::to_string(k) + "/Fill");
            const bool shown = img->GetGameObject().IsActiveSelf();
            if (c.fills[size_t(k)] < 0) {
                EXPECT_FALSE(shown) << k;
                // A hidden image has no expected fill, so its amount is not compared.
                continue;
            }
            EXPECT_TRUE(shown) << k;
            EXPECT_FLOAT_EQ(Fill(k), c.fills[size_t(k)]) << k;
        }
        EXPECT_EQ(ChargeText(), c.label);
    }
    // Between frames the gauge follows the regenerating progress.
    data->MaxSpawnCharges.SetValue(5);
    data->CurrentSpawnCharges.SetValue(2);
    meta->CurrentSpawnChargeProgress.SetValue(0.0f);
    RunFrames(60);
    // Two charges fill slots 0 and 1, which makes slot 2 the one refilling. Its fill is compared
    // with the progress at this moment, so the test does not depend on the refill rate.
    EXPECT_FLOAT_EQ(Fill(2), meta->CurrentSpawnChargeProgress.Value());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TheSquadCountFollowsMergesAndEveryShow) {
    Show();
    for (int i = 0; i < 3; ++i)
        Tap(Centre(Buy()));
    ASSERT_EQ(Heroes(), 3);
    EXPECT_EQ(SquadText(), "3/6");
    // One hero leaves the board as a merge does; the merge event refreshes the count.
    CMergeable* gone = CMergeable::GetAllComponents()[0];
    gone->GetGameObject().SetActive(false);
    // Switching the hero off does not touch the label; the old count stays until the event below,
    // which updates it within the OnNext call.
    EXPECT_EQ(SquadText(), "3/6");
    Tarnwick::Events::HeroMerged.OnNext({});
    EXPECT_EQ(SquadText(), "2/6");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TheBattleButtonLaunchesOnceHoweverOftenItIsTapped) {
    Show();
    Tap(Centre(Buy()));
    ASSERT_TRUE(Battle()->IsInteractable());
    PressTouch(1, Centre(Battle()));
    PressTouch(2, Centre(Battle()) + Vector2(30, 0));
    RunFrames(1);
    ReleaseTouch(1);
    ReleaseTouch(2);
    RunFrames(1);
    // A third attempt, made while the first launch is still suspended, must be ignored as well.
    Tap(Centre(Battle()));
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(window->IsLaunching());
    // Once the launch is over the button launches again.
    launch.TrySetResult();
    // Gives the window a frame to resume after the launcher's task and leave its launching state.
    RunFrames(1);
    EXPECT_FALSE(window->IsLaunching());
    // A completed source would let the next launch finish immediately. The new one has to be in
    // place before the tap, since the launcher takes its task from it then.
    launch = Engine::TaskCompletionSource<void>();
    Tap(Centre(Battle()));
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, TheBattleButtonLaunchesTheRoundThroughTheRoundFlow) {
    ASSERT_TRUE(roundFlow) << "creation points the button at the round flow";
    // Puts the real launcher back, so the tap below starts an actual round and the fixture's
    // counter plays no part.
    window->RoundLauncher = roundFlow;
    auto* world = Managers::Resolve<Tarnwick::AppManagers::MWorld>();
    ASSERT_NE(world, nullptr);
    // As the level's loading left it: the merge window alone on the window stack.
    ASSERT_EQ(ui->CurrentWindow().Value().Get(), window);
    ASSERT_TRUE(window->IsOpen.Value());
    Tap(Centre(Buy()));
    Tap(Centre(Battle()));
    RunFrames(90);  // the fade in, the level's activation and the battle window
    EXPECT_TRUE(world->LevelActive.Value());
    EXPECT_NE(ui->CurrentWindow().Value().Get(), window) << "the battle replaced the merge window";
    EXPECT_FALSE(window->IsOpen.Value());
    EXPECT_FALSE(window->IsLaunching());
}

TEST_F(UIWMergeGameplayTest, TheFingerLoopsOverTheBuyButtonUntilTheFirstPurchaseAttempt) {
    // The hint depends on the stored tutorial step, and at 0 the window still points at the
    // button.
    ASSERT_EQ(data->TutorialStepCompleted.Value(), 0);
    auto* finger = ui->ResolveUIEntity<Tarnwick::UI::UIPTutorFinger>();
    ASSERT_NE(finger, nullptr);
    // Shown by the level's loading during the start-up, before the window's first layout pass.
    EXPECT_TRUE(finger->IsOpen.Value());
    EXPECT_NEAR(finger->FingerRT()->GetPosition().x, Centre(Buy()).x, 1.0f);
    EXPECT_NEAR(finger->FingerRT()->GetPosition().y, Centre(Buy()).y, 1.0f);
    Show();
    // The finger is checked again after some frames of its loop, where its tip must still be
    // within one unit of the button's centre.
    RunFrames(30);
    EXPECT_TRUE(finger->IsOpen.Value());
    const Engine::Vector3 tip = finger->FingerRT()->GetPosition();
    EXPECT_NEAR(tip.x, Centre(Buy()).x, 1.0f);
    EXPECT_NEAR(tip.y, Centre(Buy()).y, 1.0f);
    // The first tap hides it and counts the step.
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 1);
    EXPECT_FALSE(finger->IsOpen.Value());
    EXPECT_EQ(data->TutorialStepCompleted.Value(), 1);
    // Shown again, the window no longer points.
    (void)ui->HideWindow(window, false);
    Show();
    RunFrames(10);
    EXPECT_FALSE(finger->IsOpen.Value());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIWMergeGameplayTest, WithoutAFingerPanelTheHintWaitsThenGivesUpWithOneError) {
    auto* old = ui->ResolveUIEntity<Tarnwick::UI::UIPTutorFinger>();
    ASSERT_NE(old, nullptr);
    (void)ui->HideWindow(window, false);
    Engine::Object::Destroy(&old->GetGameObject());
    RunFrames(1);
    ASSERT_EQ(ui->ResolveUIEntity<Tarnwick::UI::UIPTutorFinger>(), nullptr);

    Show();
    RunFrames(20);
    EXPECT_EQ(Errors(), 0) << "waiting for the panel to register";
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 1) << "the window works while the hint waits";
    EXPECT_EQ(data->TutorialStepCompleted.Value(), 1);
    // 70 frames of half a second pass 35 s of game time in few steps.
    RunFrames(70, 0.5f);  // past the manager's time limit
    // The one test here that expects a logged error. A second one would mean the hint had started
    // waiting again or reported twice.
    EXPECT_EQ(Errors(), 1) << "the time-out, once";
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 2);
}

TEST_F(UIWMergeGameplayTest, ButtonsWorkWhileTheWindowEntersAndNotWhileItLeaves) {
    // With the tutorial step counted as done, the finger hint stays out of this test.
    data->TutorialStepCompleted.SetValue(1);
    // Shown at start-up by the level's loading; enter it again from hidden.
    ASSERT_EQ(ui->CurrentWindow().Value().Get(), window);
    (void)ui->HideWindow(window, false);
    RunFrames(1);
    (void)ui->ShowWindow(window, true);
    RunFrames(1);
    auto* pop = Part<Engine::RectTransform>("Content/Bottom");
    // The enter animation scales this part, so a scale other than 1 shows that the tap below
    // really falls inside the animation.
    EXPECT_NE(pop->GetLocalScale().x, 1.0f) << "still entering";
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 1) << "bought while the window entered";
    RunFrames(30);
    EXPECT_EQ(pop->GetLocalScale().x, 1.0f);

    (void)ui->HideWindow(window, true);
    RunFrames(1);
    // One frame into the animated hide the buttons are still near their places, yet neither tap
    // may have an effect.
    Tap(Centre(Buy()));
    Tap(Centre(Battle()));
    EXPECT_EQ(Heroes(), 1) << "a leaving window buys nothing";
    EXPECT_EQ(launches, 0);
    RunFrames(30);
    EXPECT_EQ(Errors(), 0);
}

}  // namespace

namespace {

using Tarnwick::UI::UIPHeroPreview;

// The hero preview over the merge window of the main scene.
class UIPHeroPreviewTest : public UIWMergeGameplayTest {
protected:
    void SetUp() override {
        // Has to come first: it sets `ui` and runs the start-up frames within which the preview
        // registers.
        UIWMergeGameplayTest::SetUp();
        preview = ui->ResolveUIEntity<UIPHeroPreview>();
        ASSERT_NE(preview, nullptr) << "registered within the start-up frames";
    }
    Engine::Button* Continue() const {
        Engine::Transform* t = preview->GetTransform().Find("Content/ButtonGroup/ContinueButton");
        // Gives null without recording a failure, so the long test asserts the button once before
        // tapping it.
        return t ? t->GetGameObject().GetComponent<Engine::Button>() : nullptr;
    }
    // Asks for the state in the hierarchy, so the camera also counts as off when a parent object
    // is inactive.
    bool PreviewCameraOn() const { return camera->PreviewCamera()->GetGameObject().IsActiveInHierarchy(); }
    UIPHeroPreview* preview = nullptr;
};

TEST_F(UIPHeroPreviewTest, PresentsTheHeroThenFadesInContinueWhichBringsTheMergeWindowBack) {
    ASSERT_EQ(ui->CurrentWindow().Value().Get(), window);
    (void)preview->Present(2);
    // The merge window leaves first; the preview's own clock starts with its show.
    for (int i = 0; i < 60 && !preview->IsOpen.Value(); ++i)
        RunFrames(1);
    ASSERT_TRUE(preview->IsOpen.Value());
    RunFrames(30);  // 0.5 s
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), preview);
    EXPECT_FALSE(window->IsOpen.Value()) << "the preview replaced the merge window";
    EXPECT_TRUE(PreviewCameraOn());
    EXPECT_EQ(preview->ButtonGroup()->GetAlpha(), 0.0f) << "invisible for the first second";
    ASSERT_NE(Continue(), nullptr);
    Tap(Centre(Continue()));
    EXPECT_TRUE(preview->IsOpen.Value()) << "not yet taking clicks";

    RunFrames(43);  // 1.25 s: half way through the fade
    const float half = preview->ButtonGroup()->GetAlpha();
    // The wide bounds leave room for the shape of the ease and for a frame or two of difference in
    // the start.
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Tap(Centre(Continue()));
    EXPECT_TRUE(preview->IsOpen.Value()) << "clicks count only once fully visible";
    // A fade that starts after 1 s and is half done at 1.25 s ends at 1.5 s. These 25 frames,
    // about 0.42 s, carry it past that point.
    RunFrames(25);
    EXPECT_EQ(preview->ButtonGroup()->GetAlpha(), 1.0f);

    // Two fingers at once: one hide.
    PressTouch(1, Centre(Continue()));
    PressTouch(2, Centre(Continue()) + Vector2(30, 0));
    RunFrames(1);
    ReleaseTouch(1);
    ReleaseTouch(2);
    RunFrames(1);
    EXPECT_FALSE(preview->IsOpen.Value());
    // The preview counts as closed right after the release, but the camera and the returning
    // window are checked once the leaving animation has had time to end.
    RunFrames(30);
    EXPECT_FALSE(PreviewCameraOn());
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), window);
    EXPECT_TRUE(window->IsOpen.Value()) << "the merge window is back, bound again";
    Tap(Centre(Buy()));
    EXPECT_EQ(Heroes(), 1);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIPHeroPreviewTest, HiddenBeforeTheButtonAppearsItStopsTheFadeAndTheCamera) {
    (void)preview->Present(3);
    RunFrames(70);  // in the fade
    (void)ui->HideWindow(preview, true);
    RunFrames(30);
    EXPECT_FALSE(PreviewCameraOn());
    // The frames run since the hide would have raised the alpha further had the fade gone on.
    EXPECT_LT(preview->ButtonGroup()->GetAlpha(), 1.0f) << "the fade stopped with the hide";
    // A tap where the button was does nothing on the merge window's board.
    Tap(Centre(Continue()));
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), window);
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
