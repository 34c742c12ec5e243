/*
 * Runs the UI manager against the "UI" test scene and checks its window stack, panels,
 * transitions, entity lookup and fades. SetUp loads the scene, resolves the entities and empties
 * the journal, so a test sees only the hooks it causes. Most tests then issue a request, run
 * frames with Settle until the animations have ended, and compare visibility, stack and journal. A
 * second fixture covers a scene whose manager has no configuration.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIM.h"
#include "framework/ui/UIManager.h"
#include "support/EngineFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::UI::UIM;
using Ambrel::Core::UI::Manager::UIManager;
using namespace UITests;

class UIManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The journal is shared by the whole process, so entries of an earlier test are dropped
        // first. The clear at the end of SetUp drops what loading the scene wrote.
        Journal().clear();
        ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("UI"));
        ui = Managers::Resolve<UIManager>();
        ASSERT_NE(ui, nullptr);
        // Gives the scene's entities time to be created and registered before they are looked up.
        RunFrames(3);
        a = ui->ResolveUIEntity<TestWindowA>();
        b = ui->ResolveUIEntity<TestWindowB>();
        panel = ui->ResolveUIEntity<TestDependentPanel>();
        popUp = ui->ResolveUIEntity<TestPopUp>();
        // A fatal failure in SetUp keeps the test body from running, so tests use these pointers
        // without checking them.
        ASSERT_TRUE(a && b && panel && popUp);
        Journal().clear();
    }
    // Looks at the entity's canvas only. A window under the opaque fade still counts as visible.
    static bool Visible(const Ambrel::Core::UI::UIEntity* e) { return e->GetCanvas()->IsEnabled(); }
    // The default is 30 frames of 0.05 s, 1.5 s in all.
    void Settle(int frames = 30) { RunFrames(frames, 0.05f); }
    int Count(const std::string& entry) const {
        return int(std::count(Journal().begin(), Journal().end(), entry));
    }

    UIManager* ui = nullptr;
    TestWindowA* a = nullptr;
    TestWindowB* b = nullptr;
    TestDependentPanel* panel = nullptr;
    TestPopUp* popUp = nullptr;
};

TEST_F(UIManagerTest, BuildsItsContainersAndPlacesEntitiesByKind) {
    std::vector<std::string> names;
    for (int i = 0; i < ui->GetTransform().ChildCount(); ++i)
        names.push_back(ui->GetTransform().GetChild(i)->GetGameObject().GetName());
    // The order matters as well as the names: later siblings draw over earlier ones, so pop-ups
    // lie above windows and the fade image above everything.
    EXPECT_EQ(names,
              (std::vector<std::string>{"DefaultParent", "Windows", "WindowDependentPanels",
                                        "SelfDependentPanels", "PopUpPanels", "Transitions", "FadeImage"}));
    EXPECT_EQ(a->GetTransform().GetParent()->GetGameObject().GetName(), "Windows");
    EXPECT_EQ(panel->GetTransform().GetParent()->GetGameObject().GetName(), "WindowDependentPanels");
    EXPECT_EQ(popUp->GetTransform().GetParent()->GetGameObject().GetName(), "PopUpPanels");
    EXPECT_FALSE(Visible(a));
    EXPECT_EQ(ui->FadeCG()->GetAlpha(), 1.0f) << "the screen starts covered";
    EXPECT_TRUE(ui->FadeImage()->IsRaycastTarget());
    EXPECT_EQ(ui->FadeImage()->GetColor(), Engine::Color(0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1.0f));
    EXPECT_EQ(LogSink().Count(
                  Engine::LogLevel::Error,
                  "Couldn't register ui entity UITests.TestWindowA -> Another instance of this entity is "
                  "already registered."),
              1)
        << "the configuration lists window A twice";
}

// Follows the stack from [A] to [A, B], back to [A] and then to empty, checking the dependent
// panel at each step but the last.
TEST_F(UIManagerTest, WindowRulesScenario) {
    // Open A: its dependent panel comes with it.
    (void)ui->ShowWindow<TestWindowA>();
    Settle();
    EXPECT_TRUE(Visible(a));
    EXPECT_TRUE(ui->IsShown(*panel));
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), a);

    // Open B over A: A hidden, the panel B does not list hidden.
    (void)ui->ShowWindow<TestWindowB>();
    Settle();
    EXPECT_FALSE(Visible(a));
    EXPECT_TRUE(Visible(b));
    EXPECT_FALSE(ui->IsShown(*panel));
    EXPECT_FALSE(Visible(panel));
    // A stays on the stack while hidden. That is what lets closing B bring it back.
    ASSERT_EQ(ui->WindowsStack().size(), 2u);

    // Close B: A opens again (taken off and pushed once more), with its panel; B's hide ran twice.
    Journal().clear();
    (void)ui->HideWindow(b, true);
    Settle();
    EXPECT_TRUE(Visible(a));
    EXPECT_FALSE(Visible(b));
    EXPECT_TRUE(ui->IsShown(*panel));
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), a);
    // A size of 1 shows that A was taken off before it was pushed again; otherwise the stack would
    // be [A, A].
    EXPECT_EQ(ui->WindowsStack().size(), 1u) << "[A]";
    EXPECT_EQ(Count("TestWindowB.OnHideBegin"), 2);

    // Closing A now closes it: nothing is left below it.
    (void)ui->HideCurrentWindow(true);
    Settle();
    EXPECT_TRUE(ui->WindowsStack().empty());
    EXPECT_FALSE(Visible(a));
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), nullptr);
}

TEST_F(UIManagerTest, ClosingTheLastWindowHidesTheDependentPanels) {
    (void)ui->ShowWindow<TestWindowA>();
    Settle();
    ASSERT_TRUE(ui->IsShown(*panel));
    (void)ui->HideCurrentWindow(true);
    Settle();
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), nullptr);
    EXPECT_TRUE(ui->WindowsStack().empty());
    EXPECT_FALSE(ui->IsShown(*panel));
    EXPECT_FALSE(Visible(panel));
    (void)ui->HideCurrentWindow(true);
    // No frames are needed: hiding with an empty stack logs within the call.
    EXPECT_TRUE(LogSink().Contains("Nothing to hide. There is no open window."));
}

TEST_F(UIManagerTest, HidingAWindowThatIsNotOnTopOnlyWarns) {
    (void)ui->ShowWindow<TestWindowA>();
    (void)ui->ShowWindow<TestWindowB>();
    Settle();
    (void)ui->HideWindow(a, true);
    EXPECT_TRUE(LogSink().Contains("Couldn't hide UITests.TestWindowA window. It is not opened."));
    // The refused request leaves B on top.
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), b);
}

TEST_F(UIManagerTest, ShowWithoutAnimationRunsBothHooksAtOnce) {
    auto* fade = a->GetGameObject().GetComponentInChildren<TestFade>();
    (void)popUp->Show(false);
    // No frame runs after the call, so both hooks must have run inside it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"TestPopUp.OnShowBegin", "TestPopUp.OnShowEnd"}));
    EXPECT_TRUE(popUp->IsOpen.Value());
    EXPECT_EQ(fade->value, -1.0f) << "no animation touched its target";
    Journal().clear();
    (void)ui->ShowPanel(popUp, true);
    EXPECT_TRUE(Journal().empty()) << "a shown panel is not shown again";
}

TEST_F(UIManagerTest, HideDuringShowCancelsTheShow) {
    (void)ui->ShowPanel(popUp, true);
    // Two frames are 0.1 s, which leaves the show animation still running when the hide arrives.
    RunFrames(2, 0.05f);
    (void)ui->HidePanel(popUp, true);
    Settle();
    // The cancelled show must never reach its end hook, even after 1.5 s of further frames.
    EXPECT_EQ(Count("TestPopUp.OnShowEnd"), 0);
    EXPECT_EQ(Count("TestPopUp.OnHideEnd"), 1);
    EXPECT_FALSE(Visible(popUp));
    EXPECT_FALSE(popUp->IsOpen.Value());
}

TEST_F(UIManagerTest, ShowDuringHideCancelsTheHide) {
    (void)ui->ShowPanel(popUp, false);
    (void)ui->HidePanel(popUp, true);
    RunFrames(2, 0.05f);
    auto* fade = popUp->GetGameObject().GetComponentInChildren<TestFade>();
    (void)ui->ShowPanel(popUp, true);
    // ResetDefaultState would put the value back to -1, so anything from 0 up shows that it was
    // not called.
    EXPECT_GE(fade->value, 0.0f) << "no reset: the canvas was still enabled";
    Settle();
    EXPECT_EQ(Count("TestPopUp.OnHideEnd"), 0);
    // One end comes from the first show without animation and one from the show that cut off the
    // hide.
    EXPECT_EQ(Count("TestPopUp.OnShowEnd"), 2);
    EXPECT_TRUE(Visible(popUp));
}

TEST_F(UIManagerTest, AnimationsRunInUnscaledTime) {
    // With game time stopped, only animations on unscaled time can finish.
    Engine::Time::SetTimeScale(0.0f);
    (void)ui->ShowPanel(popUp, true);
    // 40 frames of 0.05 s are 2 s, so waiting out the 1 s delay would still fit. The count below
    // shows that the show ends, not that it ends early.
    Settle(40);  // the open set includes an empty entry with a 1 s delay, which is skipped
    EXPECT_EQ(Count("TestPopUp.OnShowEnd"), 1);
    (void)ui->HidePanel(popUp, true);
    Settle();
    EXPECT_EQ(Count("TestPopUp.OnHideEnd"), 1);
    // The time scale is global, so it is put back for whatever runs next.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(UIManagerTest, ClicksDuringTheShowAnimationAreIgnoredByBindingsMadeAtItsEnd) {
    int clicks = 0;
    auto d = ui->UiButtonClicked.Subscribe([&] { ++clicks; });
    (void)ui->ShowWindow<TestWindowA>();
    auto* button = a->GetGameObject()
                       .GetTransform()
                       .Find("Button")
                       ->GetGameObject()
                       .template GetComponent<Engine::Button>();
    // One frame in, the show has not ended, so OnShowEnd has bound nothing yet.
    RunFrames(1, 0.05f);
    button->Click();
    EXPECT_EQ(a->boundClicks, 0);
    Settle();
    button->Click();
    EXPECT_EQ(a->boundClicks, 1);
    // The manager listens to the button separately from the window's own binding, so it also
    // counts the click made during the animation.
    EXPECT_EQ(clicks, 2) << "every click of an entity's button reaches the manager";

    auto* hidden = a->GetGameObject()
                       .GetTransform()
                       .Find("Hidden")
                       ->GetGameObject()
                       .template GetComponent<Engine::Button>();
    hidden->GetGameObject().SetActive(true);
    hidden->Click();
    EXPECT_EQ(clicks, 2) << "a button inactive at creation was never collected";

    (void)ui->HideCurrentWindow(true);
    Settle();
    (void)ui->ShowWindow<TestWindowA>();
    Settle();
    button->Click();
    // A binding left over from the first show would make this 3.
    EXPECT_EQ(a->boundClicks, 2) << "hiding disposed the old binding; the new show bound once";
}

TEST_F(UIManagerTest, TransitionOpensTheNextWindowWhileCoveredAndAwaitsTheTask) {
    (void)ui->ShowWindow<TestWindowA>();
    Settle();
    Journal().clear();
    // Completed by hand, so the test can hold the transition at the point where A is closed and B
    // is not yet open.
    Engine::TaskCompletionSource<> work;
    auto t = ui->ShowWindowWithTransition(b, "Cover", [&] { return work.GetTask(); });
    auto* cover = ui->FindTransition("Cover");
    EXPECT_TRUE(cover->GetCanvas()->IsEnabled());
    RunFrames(2, 0.05f);
    EXPECT_FALSE(Visible(a)) << "closed without animation when the transition said so";
    EXPECT_FALSE(ui->IsShown(*panel));
    EXPECT_FALSE(Visible(b)) << "the next window waits for the task";
    // Completing the task resumes the transition inside this call, so B is visible on the next
    // line without a frame.
    work.TrySetResult();
    EXPECT_TRUE(Visible(b));
    Settle();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_FALSE(cover->GetCanvas()->IsEnabled());
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), b);
    EXPECT_EQ(ui->WindowsStack().size(), 2u) << "the previous window stays below";

    (void)ui->ShowWindowWithTransition(a, "Missing");
    EXPECT_TRUE(LogSink().Contains("Transition with key=\"Missing\" not found in UIConfig!"));
    Settle();
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), a) << "falls back to a plain show";
}

// The cover still sends its close and open signals here. Without a next window they must leave
// window, panel and stack as they were.
TEST_F(UIManagerTest, ShowTransitionChangesNoWindow) {
    (void)ui->ShowWindow<TestWindowA>();
    Settle();
    auto t = ui->ShowTransition("Cover");
    Settle();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(ui->CurrentWindow().Value().Get(), a);
    EXPECT_TRUE(Visible(a));
    EXPECT_TRUE(ui->IsShown(*panel));
    EXPECT_EQ(ui->WindowsStack().size(), 1u);
}

TEST_F(UIManagerTest, ResolutionWaitsAndTimesOut) {
    auto now = ui->ResolveUIEntityAsync<TestWindowA>();
    // A registered entity is found at once, before any frame runs.
    ASSERT_TRUE(now.IsCompleted());
    EXPECT_EQ(now.Result(), a);
    auto never = UIM::ResolveUIEntityAsync<TestWindowNever>();
    RunFrames(3);
    EXPECT_FALSE(never.IsCompleted());
    // The timeout follows real time, which the fixture moves by hand. The three frames before it
    // are not enough to end the wait; the frame after it notices the expiry.
    AdvanceRealTime(UIManager::DEFAULT_TIMEOUT);
    RunFrames(1);
    ASSERT_TRUE(never.IsCompleted());
    EXPECT_EQ(never.Result(), nullptr);
    EXPECT_TRUE(
        LogSink().Contains("Awaiting for UI Entity (UITests.TestWindowNever) registration timed out!"));
}

TEST_F(UIManagerTest, Fades) {
    // Zero duration: at once; a later timed fade starts from there.
    (void)ui->FadeTo(0.4f, 0.0f);
    EXPECT_FLOAT_EQ(ui->FadeCG()->GetAlpha(), 0.4f);
    auto in = ui->Fade(0.5f);
    RunFrames(3, 0.05f);
    // Kept so the next check can tell a fade that goes on from this alpha from one that restarts
    // at 1.
    float reached = ui->FadeCG()->GetAlpha();
    EXPECT_GT(reached, 0.4f);
    auto out = ui->FadeOut(1.0f);  // stops the first fade where it is
    RunFrames(1, 0.05f);
    EXPECT_LT(ui->FadeCG()->GetAlpha(), reached);
    EXPECT_TRUE(ui->FadeImage()->IsRaycastTarget()) << "blocks touches until the fade to 0 has ended";
    // 25 frames of 0.05 s are 1.25 s, which outlasts the 1 s fade.
    RunFrames(25, 0.05f);
    EXPECT_EQ(ui->FadeCG()->GetAlpha(), 0.0f);
    EXPECT_FALSE(ui->FadeImage()->IsRaycastTarget());
    EXPECT_TRUE(out.IsCompleted());

    // The alpha of 0 passed here must be ignored. How much the fade covers is set by the canvas
    // group's alpha, not by the image colour.
    UIM::SetFadeColor(Engine::Color(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ui->FadeImage()->GetColor(), Engine::Color(1.0f, 0.0f, 0.0f, 1.0f))
        << "the image is always opaque";

    // Unlike the panel animations, fades follow scaled time, so at scale 0 this one is still
    // pending after 30 frames.
    Engine::Time::SetTimeScale(0.0f);
    auto frozen = UIM::Fade(0.3f);
    RunFrames(30, 0.05f);
    EXPECT_FALSE(frozen.IsCompleted());
    Engine::Time::SetTimeScale(1.0f);
}

// Kept apart from UIManagerTest, whose SetUp fails when no manager can be resolved.
class UIManagerWithoutConfig : public EngineFixture {};

TEST_F(UIManagerWithoutConfig, LogsDestroysItselfAndNeverRegisters) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("UIWithoutConfig"));
    RunFrames(2);
    EXPECT_TRUE(LogSink().Contains("<b>[UIManager]:</b> UIConfig should be stated!"));
    EXPECT_TRUE(LogSink().Contains("<b>[UIManager]:</b> Self destructed."));
    EXPECT_EQ(Managers::Resolve<UIManager>(), nullptr);
    // The static entry point must cope with an absent manager by returning null and logging.
    EXPECT_EQ(UIM::ResolveUIEntity<TestWindowA>(), nullptr);
    EXPECT_TRUE(LogSink().Contains("[MUI]: Action failed. UI Manager is not initialized yet."));
}

}  // namespace
