/*
 * Checks tweens and the click stream by stepping frames of a fixed length, so elapsed time is
 * exact. Fades run on scaled time and end with their target; a subscription counts clicks until it
 * is disposed.
 */
#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/reactive/Disposable.h"
#include "engine/ui/UITween.h"

using namespace Engine;

namespace {

class UITweenTest : public UiFixture {};

TEST_F(UITweenTest, FadesAGroupOverScaledTimeAndSurvivesItsDestruction) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect(canvas->GetGameObject(), "Panel", {0, 0}, {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    TweenSettings linear;
    linear.ease = Ease::Linear;
    Tween t = UITween::Fade(*group, 0.0f, 1.0f, linear);
    // Two frames of 0.25 s are half of the one-second fade, so linear easing from 1 to 0 gives
    // 0.5.
    RunFrames(2, 0.25f);
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);
    Time::SetTimeScale(0.0f);
    RunFrames(3, 0.25f);
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);  // scaled time stands still
    Time::SetTimeScale(1.0f);
    Object::Destroy(panel);
    RunFrames(3, 0.25f);  // nothing touches the destroyed group
    // Destroying the target ends the tween early, which does not count as completing.
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsCompleted());
}

TEST_F(UITweenTest, FadesAGraphicsAlphaToTheEnd) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas->GetGameObject(), "Image", {0, 0}, {10, 10}, Color(1, 0, 0, 0));
    Tween t = UITween::Fade(*image, 1.0f, 0.2f);
    RunFrames(20, 0.05f);
    EXPECT_TRUE(t.IsCompleted());
    // Only alpha changes, and it lands exactly on 1 although the frames run past 0.2 s.
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
}

TEST_F(UITweenTest, TheClickStreamFiresOncePerClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas->GetGameObject(), "Button", {0, 0}, {100, 100});
    int clicks = 0;
    Disposable d = button->OnClickAsObservable().Subscribe([&] { ++clicks; });
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    d.Dispose();
    Tap(Center());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
