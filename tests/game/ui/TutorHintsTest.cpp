#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "game/ui/UIElementTutor8.h"
#include "game/ui/UIElementTutorDragTo.h"
#include "game/ui/UIElementTutorHoldTo.h"
#include "game/ui/UIElementTutorSwipeTo.h"
#include "support/TutorFixture.h"

namespace {

using namespace Tarnwick::UI;
using Engine::Vector2;

class TutorHintsTest : public GameTests::TutorFixture {};

TEST_F(TutorHintsTest, FigureEightFollowsTheLemniscateInRealTimeAndReachesItsEnds) {
    auto* hint = Place<UIElementTutor8>("templates/ui/hints/Tutor8.template.json",
                                        R"({"_lemniscateRadius": 200, "_heightCoef": 1, "_speedCoef": 2})");
    Engine::RectTransform* finger = Finger(hint);
    // Placed at once, not only from the next frame on.
    EXPECT_NEAR(finger->GetAnchoredPosition().x,
                UIElementTutor8::PointAt(float(Engine::Time::UnscaledTime()) * 2, 200, 1).x, 1e-3);

    // A paused game does not stop the hint.
    Engine::Time::SetTimeScale(0.0f);
    const double start = Engine::Time::UnscaledTime();
    float maxX = 0, minX = 0;
    int centreCrossings = 0;
    float previous = finger->GetAnchoredPosition().x;
    const int frames = int(std::round(3.14159265 / 0.01));  // one cycle: π seconds at speed 2
    for (int i = 0; i < frames; ++i) {
        RunFrames(1, 0.01f);
        const Vector2 p = finger->GetAnchoredPosition();
        const Vector2 expected = UIElementTutor8::PointAt(float(Engine::Time::UnscaledTime()) * 2, 200, 1);
        ASSERT_NEAR(p.x, expected.x, 1e-3);
        ASSERT_NEAR(p.y, expected.y, 1e-3);
        maxX = std::max(maxX, p.x);
        minX = std::min(minX, p.x);
        if ((previous < 0) != (p.x < 0)) ++centreCrossings;
        previous = p.x;
    }
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(Engine::Time::UnscaledTime() - start, 3.14, 0.01);
    EXPECT_NEAR(maxX, 282.84f, 0.1f);
    EXPECT_NEAR(minX, -282.84f, 0.1f);
    EXPECT_EQ(centreCrossings, 2);
    // The ends of the figure, and a point of its upper lobe.
    EXPECT_NEAR(UIElementTutor8::PointAt(0, 200, 1).x, 282.843f, 1e-3);
    EXPECT_NEAR(UIElementTutor8::PointAt(3.14159265f, 200, 1).x, -282.843f, 1e-3);
    EXPECT_NEAR(UIElementTutor8::PointAt(3.14159265f / 4, 200, 1).y, 200 * std::sqrt(2.0f) * 0.5f / 1.5f,
                1e-3);

    // Disabled: it stops at once and stays where it was.
    hint->SetEnabled(false);
    const Vector2 frozen = finger->GetAnchoredPosition();
    RunFrames(10, 0.05f);
    EXPECT_EQ(finger->GetAnchoredPosition(), frozen);
}

TEST_F(TutorHintsTest, DragSlidesToTheRightEdgeThenTheLeftThenTheMiddleAndRepeats) {
    auto* hint = Place<UIElementTutorDragTo>("templates/ui/hints/TutorDragTo.template.json",
                                             R"({"_fingerHalfCycleTime": 0.8})");
    Engine::RectTransform* finger = Finger(hint);
    ASSERT_EQ(finger->GetParentRectTransform()->GetSizeDelta().x, 600.0f);
    // Starts where it stands (x = 0, the left edge) and, with half a half-cycle of 0.4 s, reaches
    // the right edge after 0.4 s: halfway at 0.2 s.
    RunFrames(10, DT);
    EXPECT_NEAR(finger->GetAnchoredPosition().x, 300.0f, 1e-3);
    const float y = finger->GetAnchoredPosition().y;

    // The turning points in order, each reached (clamped) and held until the next move starts.
    std::vector<float> turns;
    float last = finger->GetAnchoredPosition().x, direction = 1;
    for (int i = 0; i < 400; ++i) {
        RunFrames(1, DT);
        const float x = finger->GetAnchoredPosition().x;
        ASSERT_GE(x, -1e-3f);
        ASSERT_LE(x, 600.0f + 1e-3f);
        ASSERT_EQ(finger->GetAnchoredPosition().y, y) << "only x moves";
        if (x != last) {
            const float d = x > last ? 1.0f : -1.0f;
            if (d != direction) turns.push_back(last);
            direction = d;
        }
        last = x;
    }
    ASSERT_GE(turns.size(), 5u);
    EXPECT_NEAR(turns[0], 600.0f, 1e-3);
    EXPECT_NEAR(turns[1], 0.0f, 1e-3);
    // From the middle the next cycle goes on to the right: 0.5 is a pause, not a turn.
    EXPECT_NEAR(turns[2], 600.0f, 1e-3);
    EXPECT_NEAR(turns[3], 0.0f, 1e-3);

    // One cycle lasts two half-cycles (1.6 s) plus at most a frame per move: 8 s hold 4 to 5 cycles.
    EXPECT_GE(turns.size(), 8u);
    EXPECT_LE(turns.size(), 10u);
}

TEST_F(TutorHintsTest, DragWithoutAWidthKeepsTheFingerAndNeverSpins) {
    // A cycle of no length jumps through its points once per frame (it returned, so it did not spin).
    auto* hint = Place<UIElementTutorDragTo>("templates/ui/hints/TutorDragTo.template.json",
                                             R"({"_fingerHalfCycleTime": 0})");
    RunFrames(3, DT);
    EXPECT_EQ(Finger(hint)->GetAnchoredPosition().x, 300.0f);
    Engine::RectTransform* parent = Finger(hint)->GetParentRectTransform();
    parent->SetSizeDelta({0, 300});
    Finger(hint)->SetAnchoredPosition({120, 0});
    hint->SetEnabled(false);
    hint->SetEnabled(true);
    RunFrames(5, DT);
    EXPECT_EQ(Finger(hint)->GetAnchoredPosition().x, 120.0f);
}

TEST_F(TutorHintsTest, HoldFadesInPressesHoldsLetsGoFadesOutAndWaits) {
    auto* hint = Place<UIElementTutorHoldTo>("templates/ui/hints/TutorHoldTo.template.json",
                                             R"({"_fingerPushedScale": 0.7, "_fingerFadeDuration": 0.5,
                                                 "_fingerPushedTime": 1, "_fingerScaleDownDuration": 0.2,
                                                 "_fingerScaleUpDuration": 0.1})");
    Engine::RectTransform* finger = Finger(hint);
    EXPECT_EQ(Alpha(hint, "Hand"), 0.0f) << "hidden when enabled";
    EXPECT_EQ(Alpha(hint, "Ring"), 0.0f);

    struct Sample {
        float time, alpha, scale;
    };
    std::vector<Sample> samples;
    Engine::Time::SetTimeScale(0.0f);  // waits and fades run in real time
    for (int i = 1; i <= 300; ++i) {
        RunFrames(1, DT);
        samples.push_back({i * DT, Alpha(hint, "Hand"), finger->GetLocalScale().x});
        ASSERT_EQ(Alpha(hint, "Hand"), Alpha(hint, "Ring")) << "both graphics fade together";
    }
    Engine::Time::SetTimeScale(1.0f);
    auto at = [&](float t) { return samples[size_t(std::lround(t / DT)) - 1]; };
    // Linear fade in: half way at 0.25 s.
    EXPECT_NEAR(at(0.26f).alpha, 0.5f, 0.05f);
    EXPECT_GT(at(0.5f).alpha, 0.95f);
    // Pressed (0.7) and held, fully shown.
    EXPECT_NEAR(at(1.2f).scale, 0.7f, 0.03f);
    EXPECT_GT(at(1.2f).alpha, 0.95f);
    // Let go, fading out, then hidden for the half-second wait.
    EXPECT_NEAR(at(1.95f).scale, 1.0f, 0.05f);
    EXPECT_LT(at(2.1f).alpha, 0.6f);
    EXPECT_EQ(at(2.45f).alpha, 0.0f);
    // The next cycle (2.8 s plus a frame per step) shows the finger again.
    EXPECT_GT(at(3.3f).alpha, 0.5f);

    // Disabled mid-cycle it stops; enabled again it starts over from hidden.
    hint->SetEnabled(false);
    const float held = Alpha(hint, "Hand");
    RunFrames(20, DT);
    EXPECT_EQ(Alpha(hint, "Hand"), held);
    hint->SetEnabled(true);
    EXPECT_EQ(Alpha(hint, "Hand"), 0.0f);
    RunFrames(13, DT);
    EXPECT_NEAR(Alpha(hint, "Hand"), 0.5f, 0.06f);
}

TEST_F(TutorHintsTest, SwipeGoesThroughItsDirectionsInTurnAndStartsOver) {
    auto* hint = Place<UIElementTutorSwipeTo>("templates/ui/hints/TutorSwipeTo.template.json",
                                              R"({"_swipeDirections": [[1, 0], [0, 3]], "_swipeDistance": 100,
                                                  "_fingerFadeDuration": 0.1, "_fingerScaleDownDuration": 0.1,
                                                  "_swipeDuration": 0.3, "_disappearDelay": 0.2,
                                                  "_disappearDuration": 0.2})");
    Engine::RectTransform* finger = Finger(hint);
    const Vector2 home = finger->GetAnchoredPosition();

    // Each cycle ends hidden at the end of its swipe; take the farthest point of every cycle.
    std::vector<Vector2> swipes;
    Vector2 far = home;
    bool away = false;
    for (int i = 0; i < 400; ++i) {
        RunFrames(1, DT);
        const Vector2 p = finger->GetAnchoredPosition();
        if (p == home && away) {
            swipes.push_back(far);
            away = false;
        }
        if (p != home) {
            away = true;
            far = p;
        }
    }
    ASSERT_GE(swipes.size(), 3u);
    EXPECT_NEAR(swipes[0].x - home.x, 100.0f, 1e-2);
    EXPECT_NEAR(swipes[0].y - home.y, 0.0f, 1e-2);
    EXPECT_NEAR(swipes[1].x - home.x, 0.0f, 1e-2);
    EXPECT_NEAR(swipes[1].y - home.y, 100.0f, 1e-2) << "the direction is normalised";
    EXPECT_NEAR(swipes[2].x - home.x, 100.0f, 1e-2);
    EXPECT_NEAR(swipes[2].y - home.y, 0.0f, 1e-2);
}

TEST_F(TutorHintsTest, SwipeShowsPressesAndHidesAroundEachSwipe) {
    auto* hint = Place<UIElementTutorSwipeTo>("templates/ui/hints/TutorSwipeTo.template.json",
                                              R"({"_swipeDirections": [[1, 0]], "_swipeDistance": 100,
                                                  "_fingerPushedScale": 0.7, "_fingerFadeDuration": 0.2,
                                                  "_fingerScaleDownDuration": 0.2, "_swipeDuration": 0.4,
                                                  "_disappearDelay": 0.2, "_disappearDuration": 0.2})");
    Engine::RectTransform* finger = Finger(hint);
    EXPECT_EQ(Alpha(hint, "Hand"), 0.0f);
    RunFrames(13, DT);  // faded in (one frame's start delay, then 0.2 s)
    EXPECT_EQ(Alpha(hint, "Hand"), 1.0f) << "a fade ends on exactly its target";
    RunFrames(12, DT);  // pressed
    EXPECT_EQ(finger->GetLocalScale().x, 0.7f);
    RunFrames(25, DT);  // swiped, let go and faded out
    EXPECT_EQ(Alpha(hint, "Hand"), 0.0f);
    EXPECT_EQ(finger->GetLocalScale().x, 1.0f);
}

TEST_F(TutorHintsTest, SwipeWithoutDirectionsSaysSoAndStaysHidden) {
    auto* hint = Place<UIElementTutorSwipeTo>("templates/ui/hints/TutorSwipeTo.template.json",
                                              R"({"_swipeDirections": []})");
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "no swipe direction is set"), 1);
    const Vector2 p = Finger(hint)->GetAnchoredPosition();
    RunFrames(50, DT);
    EXPECT_EQ(Alpha(hint, "Hand"), 0.0f);
    EXPECT_EQ(Finger(hint)->GetAnchoredPosition(), p);
    EXPECT_EQ(hint->NextSwipeOffset(), Vector2(0.0f));
}

}  // namespace
