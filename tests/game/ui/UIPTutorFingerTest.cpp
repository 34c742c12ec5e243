/*
 * Checks the tutorial finger panel by running its routines in the loaded main scene and stepping
 * time by hand in short fixed frames. The fixture resolves the panel from the UI manager, shows it
 * and runs one frame, so a test begins with a visible finger and a known last frame time. Most
 * tests start a routine, step a counted number of frames and compare alpha, scale or position; a
 * routine given zero seconds must finish inside the starting call. Following a target works
 * without a routine handle and lasts until a hide, a show or HideFinger ends it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CorCol.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/utilities/Curves.h"
#include "support/MainSceneFixture.h"

namespace {

using Ambrel::Utilities::CorCol;
using Ambrel::Utilities::TimeScaleType;
using Engine::Vector2;
using Engine::Vector3;
using Tarnwick::UI::UIPTutorFinger;

// The finger panel as the main scene's UI manager makes it from the authored UI configuration.
class UIPTutorFingerTest : public GameTests::MainSceneFixture {
protected:
    // The frame counts in the tests are worked out from this step, for example 0.4 s is 20 frames.
    // Changing it means recounting them.
    static constexpr float DT = 0.02f;

    void SetUp() override {
        // Curves are reset before the scene is made and again after it is torn down, so curve
        // state does not pass from one test to the next.
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
        GameTests::MainSceneFixture::SetUp();
        ui = Ambrel::Core::ManagersCore::Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
        ASSERT_NE(ui, nullptr);
        finger = ui->ResolveUIEntity<UIPTutorFinger>();
        ASSERT_NE(finger, nullptr) << "made in the first batch and registered once MCamera was";
        (void)ui->ShowPanel(finger, false);
        ASSERT_TRUE(finger->GetCanvas()->IsEnabled());
        // A routine's starting step advances by the last frame's time: make that one of ours.
        RunFrames(1, DT);
    }
    void TearDown() override {
        GameTests::MainSceneFixture::TearDown();
        Tarnwick::Utilities::AnimationCurves::Curves::Reset();
    }
    // The unscaled clock lets routines advance even in the tests that set the time scale to 0.
    Engine::RoutineHandle Run(Engine::Routine r) {
        return CorCol::Start(std::move(r), TimeScaleType::UNSCALED);
    }
    // A camera at (0, 0, −10) looking along +z: the origin is the middle of the view.
    Engine::Camera* PlaceCamera() {
        auto* cam = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        cam->GetTransform().SetPosition({0, 0, -10});
        return cam;
    }
    // Expected positions are a viewport fraction times this size, which takes the finger's
    // anchored position as measured from the parent's lower left corner.
    Vector2 ParentSize() const { return finger->FingerRT()->GetParentRect().Size(); }
    Vector2 Anchored() const { return finger->FingerRT()->GetAnchoredPosition(); }

    Ambrel::Core::UI::Manager::UIManager* ui = nullptr;
    UIPTutorFinger* finger = nullptr;
};

TEST_F(UIPTutorFingerTest, IsASelfDependentPanelMadeAtStartUpAndHiddenUntilShown) {
    EXPECT_EQ(finger->GetTransform().GetParent()->GetGameObject().GetName(), "SelfDependentPanels");
    (void)ui->HidePanel(finger, false);
    // The fixture had already enabled the canvas by showing the panel, so this reads the effect of
    // the hide just above.
    EXPECT_FALSE(finger->GetCanvas()->IsEnabled());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
    // It draws over the board and never takes its touches.
    EXPECT_FALSE(finger->CG()->GetBlocksRaycasts());
}

TEST_F(UIPTutorFingerTest, FadeTakesTheDefaultHalfSecondAndZeroSecondsHidesAtOnce) {
    ASSERT_EQ(finger->GetAlpha(), 1.0f);
    Engine::Time::SetTimeScale(0.0f);  // real time drives the finger
    auto fade = Run(finger->Fade(0.0f));
    RunFrames(12, DT);  // the starting step and 12 frames: 0.26 s of 0.5, the ease just past half way
    // 0.26 s of 0.5 s is 0.52 of the way, where the ease stands at about 0.53, leaving an alpha
    // near 0.47.
    EXPECT_NEAR(finger->GetAlpha(), 1.0f - 0.53f, 0.01f);
    // With the 13 steps so far this makes 27, or 0.54 s, just past the end of the fade.
    RunFrames(14, DT);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(finger->GetAlpha(), 0.0f);
    Engine::Time::SetTimeScale(1.0f);

    finger->SetAlpha(1.0f);
    Run(finger->Fade(0.0f, 0.0f));
    // No frame has run since the start, so the alpha must have been set by the routine's starting
    // step.
    EXPECT_EQ(finger->GetAlpha(), 0.0f) << "hidden inside the call";
}

TEST_F(UIPTutorFingerTest, ScaleEasesToExactlyItsTargetOrJumpsForZeroSeconds) {
    Run(finger->Scale(0.8f, 0.0f));
    EXPECT_EQ(finger->FingerRT()->GetLocalScale(), Vector3(0.8f));
    // Starts from the 0.8 left by the jump above. Ten steps of 0.02 s are half of 0.4 s, so the
    // scale is 0.8 + (0.4 − 0.8) × 0.5 = 0.6.
    auto scale = Run(finger->Scale(0.4f, 0.4f));
    RunFrames(9, DT);  // the starting step and 9 frames: half way, where the ease in-out is at 0.5
    EXPECT_NEAR(finger->FingerRT()->GetLocalScale().x, 0.6f, 1e-3);
    RunFrames(12, DT);
    EXPECT_FALSE(scale.IsRunning());
    // Compared exactly: the finished routine has to leave the target itself, not an eased value
    // close to it.
    EXPECT_EQ(finger->FingerRT()->GetLocalScale(), Vector3(0.4f));
    // A negative duration would never end: it is taken as 0.
    auto negative = Run(finger->Scale(0.9f, -2.0f));
    EXPECT_FALSE(negative.IsRunning());
    EXPECT_EQ(finger->FingerRT()->GetLocalScale(), Vector3(0.9f));
}

TEST_F(UIPTutorFingerTest, MovesToTheScreenPointOfAFixedOrMovingSceneObject) {
    Engine::Camera* cam = PlaceCamera();
    const Vector2 middle = ParentSize() * 0.5f;
    // With a parent of zero width the position checks below would compare zero with zero and prove
    // nothing.
    ASSERT_GT(middle.x, 0.0f);

    Run(finger->MoveToWorldPos({0, 0, 0}, cam, 0.4f));
    RunFrames(22, DT);
    EXPECT_NEAR(Anchored().x, middle.x, 1e-2);
    EXPECT_NEAR(Anchored().y, middle.y, 1e-2);

    // Following a target that keeps moving: it ends exactly on the target's last screen point.
    Engine::Transform& target = Engine::GameObject::Create("Target")->GetTransform();
    target.SetPosition({-2, 1, 0});
    auto move = Run(finger->Move(&target, 0.4f, cam, true));
    Vector3 last = target.GetPosition();
    // The limit of 30 frames turns a move that does not end into a failed check instead of an
    // endless loop. The target is moved before each frame, so `last` is the position the ending
    // frame saw.
    for (int i = 0; i < 30 && move.IsRunning(); ++i) {
        target.SetPosition(target.GetPosition() + Vector3(0.1f, 0, 0));
        last = target.GetPosition();
        RunFrames(1, DT);
    }
    EXPECT_FALSE(move.IsRunning());
    EXPECT_GT(last.x, 0.0f) << "the target has moved on meanwhile";
    const Vector3 v = cam->WorldToViewportPoint(last);
    EXPECT_NEAR(Anchored().x, v.x * ParentSize().x, 1e-2) << "the target of the frame the move ended";
    EXPECT_NEAR(Anchored().y, v.y * ParentSize().y, 1e-2);

    // Zero seconds: there at once.
    target.SetPosition({0, 0, 0});
    Run(finger->Move(&target, 0.0f, cam));
    EXPECT_NEAR(Anchored().x, middle.x, 1e-2);
}

TEST_F(UIPTutorFingerTest, MovesByAnOffsetAndToAPointOfTheCanvas) {
    finger->FingerRT()->SetAnchoredPosition({100, 100});
    Run(finger->MoveByOffset({50, -20}, 0.2f));
    // Together with the starting step this is 0.26 s, enough for both 0.2 s moves in this test.
    RunFrames(12, DT);
    EXPECT_EQ(Anchored(), Vector2(150, 80));

    RunFrames(1, DT);
    const Vector3 before = finger->FingerRT()->GetPosition();
    const Vector2 target{before.x + 30, before.y + 40};
    Run(finger->Move(target, 0.2f));
    RunFrames(12, DT);
    EXPECT_NEAR(finger->FingerRT()->GetPosition().x, target.x, 1e-3);
    EXPECT_NEAR(finger->FingerRT()->GetPosition().y, target.y, 1e-3);
}

TEST_F(UIPTutorFingerTest, FollowModeTracksItsTargetUntilHiddenShownOrHideFinger) {
    Engine::Camera* cam = PlaceCamera();
    Engine::Transform& target = Engine::GameObject::Create("Target")->GetTransform();
    finger->AttachTo(&target, cam);
    EXPECT_NEAR(Anchored().x, ParentSize().x * 0.5f, 1e-2) << "placed at once";
    target.SetPosition({1, 0, 0});
    RunFrames(1, DT);
    // Kept as the reference: after the hide the finger must still stand here although the target
    // moves on.
    const float followed = Anchored().x;
    EXPECT_GT(followed, ParentSize().x * 0.5f);

    // Hiding stops it, and so does the next show.
    (void)ui->HidePanel(finger, false);
    target.SetPosition({2, 0, 0});
    RunFrames(2, DT);
    EXPECT_EQ(Anchored().x, followed);

    // Attached while hidden, with the target at x = 2. If the show below did not end the
    // following, the finger would return to the middle with the target.
    finger->AttachTo(&target, cam);
    const float second = Anchored().x;
    (void)ui->ShowPanel(finger, false);
    target.SetPosition({0, 0, 0});
    RunFrames(2, DT);
    EXPECT_EQ(Anchored().x, second);

    (void)ui->ShowPanel(finger, false);
    finger->AttachTo(&target, cam);
    // The target was at the origin when attached, so a finger that has stopped following stays in
    // the middle when the target goes to x = 3.
    finger->HideFinger();
    target.SetPosition({3, 0, 0});
    RunFrames(2, DT);
    EXPECT_NEAR(Anchored().x, ParentSize().x * 0.5f, 1e-2);
    EXPECT_EQ(finger->GetAlpha(), 0.0f);
}

TEST_F(UIPTutorFingerTest, DelayWaitsRealTimeEvenWhenTheGameIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    auto delay = Run(finger->Delay(0.5f));
    // 24 frames are 0.48 s and the two below bring it to 0.52 s, so the end of the 0.5 s wait is
    // caught between them.
    RunFrames(24, DT);
    EXPECT_TRUE(delay.IsRunning());
    RunFrames(2, DT);
    EXPECT_FALSE(delay.IsRunning());
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(UIPTutorFingerTest, RoutinesEndQuietlyWhenTheFingerIsGone) {
    auto scale = Run(finger->Scale(0.2f, 1.0f));
    auto fade = Run(finger->Fade(0.0f, 1.0f));
    RunFrames(2, DT);
    Engine::Object::Destroy(&finger->GetGameObject());
    // 1.2 s, longer than either routine had left. After the destroy the test reads the handles
    // alone, because `finger` no longer points to a usable panel.
    RunFrames(60, DT);
    EXPECT_FALSE(scale.IsRunning());
    EXPECT_FALSE(fade.IsRunning());
}

}  // namespace
