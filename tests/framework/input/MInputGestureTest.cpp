/*
 * Plays scripted and hand-driven touches against MInput and checks the gestures, hold times,
 * pointer streams and joystick values that come out. Track collects frame-numbered steps in
 * reference pixels; Schedule converts them to the pixels of the tested screen and hands them to
 * the fixture's script, which RunFrames then plays. GestureCase pairs a track with its expected
 * results, and one parameterised test runs the whole table on three screen sizes. The later tests
 * press and move fingers directly, one frame at a time, to look at the state between frames. The
 * manager is made before the touches play, because MakeInput also subscribes the recorders whose
 * vectors the tests read at the end.
 */
#include <algorithm>
#include <optional>

#include "InputFixture.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/EventSystem.h"

namespace {

using Engine::Vector2;
using Json = nlohmann::ordered_json;

// A touch track of one finger in reference pixels (1920 x 1080). A point is `at` (a place on the
// screen, scaled with the screen's width) plus `offset` (a joystick distance, scaled with the
// screen's area, as the manager scales its authored distances). One scripted action per frame.
class Track {
public:
    // The frame time sets how long a track lasts: a release 6 frames after the press is 0.3 s at a
    // `dt` of 0.05.
    explicit Track(float dt = 1.0f / 60.0f) : _dt(dt) {}

    // Uses the current frame without advancing it, so a track begins at frame 0. The offset is
    // replaced as well as the place, so a second press does not inherit the distance dragged by
    // the first.
    Track& Press(Vector2 at, Vector2 offset = {0, 0}, int finger = 1) {
        _steps.push_back({_frame, Kind::Press, at, offset, finger});
        _at = at;
        _offset = offset;
        return *this;
    }
    // `steps` moves in a straight line, one a frame, ending at (at, offset).
    Track& Move(Vector2 at, Vector2 offset, int steps, int finger = 1) {
        // The starting point is copied because `_at` and `_offset` change only after the loop.
        // `steps` must be at least 1: with 0 no move is recorded, yet the track would believe the
        // finger is at the target.
        Vector2 fromAt = _at, fromOffset = _offset;
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / float(steps);
            // The frame is advanced before it is stored, so the first move falls one frame after
            // the press. At `i == steps` t is 1 and the last step lands on the target.
            _steps.push_back({++_frame, Kind::Move, fromAt + (at - fromAt) * t,
                              fromOffset + (offset - fromOffset) * t, finger});
        }
        _at = at;
        _offset = offset;
        return *this;
    }
    Track& MoveTo(Vector2 at, int steps) { return Move(at, _offset, steps); }
    // `offset` is counted from the pressed place and not from the last offset: MoveBy({40, 0}, 2)
    // followed by MoveBy({80, 0}, 1) ends 80 away, not 120.
    Track& MoveBy(Vector2 offset, int steps) { return Move(_at, offset, steps); }
    // Adds no step, so the finger stays where it is. Trailing frames still count in Frames(),
    // which gives the manager time to react after the last move.
    Track& Hold(int frames) {
        _frame += frames;
        return *this;
    }
    // Released `frames` frames after the last action.
    Track& Release(int frames = 1, int finger = 1) {
        // Advances first, so the default of 1 puts the release on the frame after the last move.
        // Release(6) straight after a press at frame 0 is stored at frame 6.
        _frame += frames;
        _steps.push_back({_frame, Kind::Release, {}, {}, finger});
        return *this;
    }
    // The next press starts `frames` later.
    Track& Pause(int frames) {
        _frame += frames;
        return *this;
    }

    // Schedules the track on a screen scaled by `k` (width) and `r` (area).
    void Schedule(Engine::ScriptedTouches& script, float k, float r) const {
        for (const Step& s : _steps) {
            // The two parts scale differently. On 1280 x 720, k is 2/3 and r is 4/9, so a place at
            // x = 960 becomes 640 while an offset of 150 becomes about 66.7.
            Vector2 p = s.at * k + s.offset * r;
            switch (s.kind) {
                case Kind::Press:
                    script.Press(s.frame, s.finger, p);
                    break;
                case Kind::Move:
                    script.Move(s.frame, s.finger, p);
                    break;
                case Kind::Release:
                    script.Release(s.frame, s.finger);
                    break;
            }
        }
    }
    // Frames that play the whole track, and the frame time it is written for.
    int Frames() const { return _frame + 2; }
    float FrameTime() const { return _dt; }

private:
    enum class Kind { Press, Move, Release };
    // Release steps carry zero vectors in `at` and `offset`; Schedule does not pass a position on
    // for them.
    struct Step {
        int frame;
        Kind kind;
        Vector2 at, offset;
        int finger;
    };
    std::vector<Step> _steps;
    // Frame of the latest action, moved on by holds and pauses. It never goes back, so the steps
    // are stored in playing order.
    int _frame = 0;
    float _dt;
    Vector2 _at{0, 0}, _offset{0, 0};
};

// A place plus a joystick distance, both in reference pixels.
struct ScreenPoint {
    Vector2 at;
    Vector2 offset{0, 0};
};

// One row of the table. The constructor takes the common expectations; the remaining optionals are
// set on the object afterwards. An optional left empty means that value is not checked, while an
// empty `gestures` does demand that no gesture fires.
struct GestureCase {
    GestureCase(std::string n, Track t, std::vector<std::string> g, Json s = Json::object(),
                std::optional<float> held = std::nullopt)
        : name(std::move(n)),
          track(std::move(t)),
          gestures(std::move(g)),
          settings(std::move(s)),
          heldSeconds(held) {}

    std::string name;
    Track track;
    std::vector<std::string> gestures;  // expected, in any order
    // Passed to MakeInput as the manager's reflected fields, so a key that names no field fails
    // the test inside Configure.
    Json settings;
    // Compared with the last reported hold, in seconds of game time: frames between press and
    // release times the frame time.
    std::optional<float> heldSeconds;
    std::optional<Vector2> swipeDirection;
    std::optional<Vector2> staticInput;
    std::optional<Vector2> dynamicInput;
    std::optional<ScreenPoint> dynamicAnchor;
};

struct ScreenSize {
    int width, height;
};

// Test names say enough in failure messages.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}
// GoogleTest finds PrintTo by the namespace of the argument's type, so these overloads have to
// stay in the same namespace as their structs.
void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

const Vector2 MIDDLE{960, 540};

std::vector<GestureCase> Cases() {
    std::vector<GestureCase> c;
    // Taps and holds: a tap is a release within 1 s of real time; the hold reports game time.
    c.push_back({"TapAfter0_3s",
                 Track(0.05f).Press({500, 540}).Release(6),
                 {"Tap", "LeftTap"},
                 Json::object(),
                 0.3f});
    // 4 x 0.25 = 1.0 s. A quarter has an exact binary form, so the sum meets the limit without
    // rounding, and the case shows that the limit itself still counts as a tap.
    c.push_back({"TapAtExactlyTheLimit",
                 Track(0.25f).Press({1500, 540}).Release(4),
                 {"Tap", "RightTap"},
                 Json::object(),
                 1.0f});
    // One frame more gives 1.25 s: no tap is expected, but the hold time is still reported.
    c.push_back(
        {"HoldJustPastTheLimit", Track(0.25f).Press({1500, 540}).Release(5), {}, Json::object(), 1.25f});
    c.push_back({"HoldFor1_2s", Track(0.05f).Press({500, 540}).Release(24), {}, Json::object(), 1.2f});
    // Half of 1920 is 960, and a release exactly there belongs to the left side. The next case,
    // one reference pixel further, is on the right.
    c.push_back({"TapAtHalfWidthIsLeft", Track().Press({960, 300}).Release(2), {"Tap", "LeftTap"}});
    c.push_back({"TapJustRightOfHalfWidth", Track().Press({961, 300}).Release(2), {"Tap", "RightTap"}});
    c.push_back({"LongerTapSetting",
                 Track(0.25f).Press({500, 540}).Release(6),
                 {"Tap", "LeftTap"},
                 Json{{"_tapMaxHoldTime", 1.5}},
                 1.5f});

    // Swipes: a first swipe travels (1 - 0.7) x width in one direction without resting. A press
    // released within the tap time is a tap as well, whatever it moved.
    c.push_back({"SwipeRight",
                 Track().Press({300, 540}).MoveTo({1300, 540}, 25).Release(),
                 {"SwipeRight", "Tap", "RightTap"}});
    // 1000 pixels pass the 576 (0.3 x 1920) of the first swipe, but the rest is short of the 864
    // (0.45 x 1920) for another. The tap's side follows the place of release: the finger lands at
    // 1600 and lifts at 600, hence LeftTap.
    c.push_back({"SwipeLeft",
                 Track().Press({1600, 540}).MoveTo({600, 540}, 25).Release(),
                 {"SwipeLeft", "Tap", "LeftTap"}});
    // The vertical threshold is also taken from the width: the 900 pixels travelled exceed 576. x
    // stays at 960, which counts as left.
    c.push_back({"SwipeUp",
                 Track().Press({960, 100}).MoveTo({960, 1000}, 22).Release(),
                 {"SwipeUp", "Tap", "LeftTap"}});
    c.push_back({"SwipeDown",
                 Track().Press({960, 1000}).MoveTo({960, 100}, 22).Release(),
                 {"SwipeDown", "Tap", "LeftTap"}});
    // Every further swipe of the press needs (1 - 0.55) x width.
    c.push_back({"TwoSwipesInOnePress",
                 Track().Press({100, 540}).MoveTo({1900, 540}, 45).Release(),
                 {"SwipeRight", "SwipeRight", "Tap", "RightTap"}});
    // The free-direction swipe rests unless the finger moves fast every frame; a flick this fast
    // also makes the horizontal and vertical swipes.
    {
        // 720 pixels along each axis in 6 frames is 120 a frame per axis, about 170 in length.
        // Both axes pass 576 on the fifth move, and the release at x = 920 is left of the middle.
        GestureCase flick{"AnyDirectionFlick",
                          Track().Press({200, 100}).MoveTo({920, 820}, 6).Release(),
                          {"SwipeRight", "SwipeUp", "Swipe", "Tap", "LeftTap"}};
        // Equal travel on both axes gives the unit vector (1/√2, 1/√2), so the reported direction
        // is normalised and carries no length.
        flick.swipeDirection = Vector2(0.70710678f, 0.70710678f);
        c.push_back(flick);
    }
    // 400 pixels are under the 576 of a first swipe, and the quick release leaves just the tap.
    c.push_back({"TooShort", Track().Press({300, 540}).MoveTo({700, 540}, 10).Release(), {"Tap", "LeftTap"}});
    // Slower than the rest distance per 0.5 s: each frame starts a new measurement.
    c.push_back({"TooSlow", Track().Press({300, 540}).MoveTo({1200, 540}, 450).Release(), {}});
    // 40 pixels a frame per axis, a third of the flick's speed: enough for both axis swipes, too
    // slow for the free one. The release at x = 1000 makes it a right tap.
    c.push_back({"SlowDiagonalMakesNoFreeSwipe",
                 Track().Press({200, 100}).MoveTo({1000, 900}, 20).Release(),
                 {"SwipeRight", "SwipeUp", "Tap", "RightTap"}});

    // Joysticks: dead zone 10, full deflection at 150, both anchored where the finger landed.
    auto joystick = [&](std::string name, Vector2 offset, Vector2 expected) {
        // The last step in one move, so the dynamic anchor has not followed yet.
        GestureCase g{name, Track().Press(MIDDLE).MoveBy({40, 0}, 2).MoveBy(offset, 1).Hold(2), {}};
        // Both sticks share one expectation because both are anchored at the press. The track
        // never releases, so they are still active when the test reads them and no tap is
        // expected.
        g.staticInput = expected;
        g.dynamicInput = expected;
        // Beyond the lag limit the anchor starts following the finger after the drag.
        if (glm::length(offset) <= 180) g.dynamicAnchor = ScreenPoint{MIDDLE};
        c.push_back(g);
    };
    joystick("JoystickInsideTheDeadZone", {5, 0}, {0, 0});
    joystick("JoystickAtTheDeadZone", {10, 0}, {0, 0});
    // Deflection is (distance - 10) / (150 - 10), so 80 gives 70 / 140 = 0.5.
    joystick("JoystickHalfway", {80, 0}, {0.5f, 0});
    joystick("JoystickHalfwayDown", {0, -80}, {0, -0.5f});
    joystick("JoystickAtTheEdge", {150, 0}, {1, 0});
    // The length is about 424, far past 150. The result is cut to length 1 with its direction
    // kept; clamping each axis by itself would give (-1, 1).
    joystick("JoystickBeyondTheEdgeIsClampedTo1", {-300, 300}, {-0.70710678f, 0.70710678f});

    // Dynamic joystick re-centring.
    {
        GestureCase g{"DynamicAnchorJumpsHalfTheLagLimit",
                      Track().Press(MIDDLE).MoveBy({300, 0}, 1).Hold(3),
                      {},
                      Json{{"_useSmoothAnchorMovement", false}}};
        // The finger is 300 away, over the limit of 180, so the anchor is put half of 180 behind
        // it: 300 - 90 = 210.
        g.dynamicAnchor = ScreenPoint{MIDDLE, {210, 0}};  // 90 left of the finger
        // Measured from the moved anchor, about 0.571. The static stick keeps its anchor, still
        // sees 300 and stays at full deflection.
        g.dynamicInput = Vector2((90.0f - 10.0f) / 140.0f, 0);
        g.staticInput = Vector2(1, 0);
        c.push_back(g);
    }
    {
        // 7 a frame until the lag is within 180: 300 - 18 x 7 = 174. The deflection waits for a drag.
        GestureCase g{"DynamicAnchorFollowsSmoothly", Track().Press(MIDDLE).MoveBy({300, 0}, 1).Hold(30), {}};
        // 18 frames of 7 make 126. The track holds for 30 frames, so the anchor has come to rest
        // before it is read.
        g.dynamicAnchor = ScreenPoint{MIDDLE, {126, 0}};
        g.dynamicInput = Vector2(1, 0);
        c.push_back(g);
    }
    {
        // The first press is released after 4 frames and gives the one tap; the second stays down,
        // so its sticks can be read. Its expected deflection is (80 - 10) / 140 = 0.5 upwards,
        // counted from the new landing place.
        GestureCase g{"DynamicJoystickRecentresWhereTheFingerLands",
                      Track()
                          .Press({500, 500})
                          .MoveBy({80, 0}, 3)
                          .Release()
                          .Pause(3)
                          .Press({1400, 700})
                          .MoveBy({0, 40}, 1)
                          .MoveBy({0, 80}, 1)
                          .Hold(2),
                      {"Tap", "LeftTap"}};
        g.dynamicAnchor = ScreenPoint{{1400, 700}};
        g.dynamicInput = Vector2(0, 0.5f);
        g.staticInput = Vector2(0, 0.5f);
        c.push_back(g);
    }
    return c;
}

class GestureTableTest : public InputFixture,
                         public ::testing::WithParamInterface<std::tuple<GestureCase, ScreenSize>> {};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Runs one table row on one screen: build the manager, schedule the scaled track, play it through,
// then compare whatever the row specifies.
TEST_P(GestureTableTest, TrackGivesItsGestures) {
    const auto& [c, screen] = GetParam();
    MInput* input = MakeInput(screen.width, screen.height, c.settings);
    ASSERT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<MInput>(), input);
    // These factors have to match the manager's own scaling, places by width and joystick
    // distances by area, or the expected values would hold only on the reference screen.
    float k = float(screen.width) / 1920.0f;
    float r = float(screen.width) * float(screen.height) / MInput::REFERENCE_SCREEN_AREA;

    c.track.Schedule(Script(), k, r);
    RunFrames(c.track.Frames(), c.track.FrameTime());

    // Sorted copies are compared, so the order of firing is free but the number is not: a row
    // listing SwipeRight twice needs exactly two.
    std::vector<std::string> got = gestures, want = c.gestures;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    if (c.heldSeconds) {
        // A fatal check, because back() on an empty vector is undefined. The free-swipe check
        // below guards its index the same way.
        ASSERT_FALSE(holdTimes.empty());
        EXPECT_NEAR(holdTimes.back(), *c.heldSeconds, 1e-4f);
    }
    if (c.swipeDirection) {
        ASSERT_EQ(swipeDirections.size(), 1u);
        ExpectNear(swipeDirections[0], *c.swipeDirection, "free swipe direction");
    }
    if (c.staticInput) {
        EXPECT_TRUE(input->StaticJoystickInputActive.Value());
        ExpectNear(input->CurrentStaticJoystickInput.Value(), *c.staticInput, "static joystick");
        // The small allowance covers float rounding of a diagonal vector of length 1.
        EXPECT_LE(glm::length(input->CurrentStaticJoystickInput.Value()), 1.0f + 1e-5f);
    }
    if (c.dynamicInput) {
        EXPECT_TRUE(input->DynamicJoystickInputActive.Value());
        ExpectNear(input->CurrentDynamicJoystickInput.Value(), *c.dynamicInput, "dynamic joystick");
        EXPECT_LE(glm::length(input->CurrentDynamicJoystickInput.Value()), 1.0f + 1e-5f);
    }
    if (c.dynamicAnchor) {
        Vector2 expected = c.dynamicAnchor->at * k + c.dynamicAnchor->offset * r;
        Vector2 actual = input->DynamicJoystickInputStartPoint.Value();
        EXPECT_NEAR(actual.x, expected.x, 1e-2f) << "dynamic anchor";
        EXPECT_NEAR(actual.y, expected.y, 1e-2f) << "dynamic anchor";
    }
}

// GoogleTest needs unique names without spaces or punctuation, so decimals are written as in
// `TapAfter0_3s` and the screen size is added to tell the runs of one case apart.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<GestureCase, ScreenSize>>& info) {
    const GestureCase& c = std::get<0>(info.param);
    const ScreenSize& screen = std::get<1>(info.param);
    return c.name + "_" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

// Pairs each case with each size. Off the reference size the width and area factors differ (4/3
// against 16/9 on 2560 x 1440), so a distance scaled by the wrong one shows up.
INSTANTIATE_TEST_SUITE_P(Screens, GestureTableTest,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{1280, 720},
                                                              ScreenSize{2560, 1440})),
                         CaseName);

class MInputTest : public InputFixture {
protected:
    // Press and move get a frame each, so the press is handled at `anchor` before the finger
    // leaves it. The finger is left down for the caller to move on.
    void Joystick(Vector2 anchor, Vector2 to) {
        PressTouch(1, anchor);
        RunFrames(1);
        MoveTouch(1, to);
        RunFrames(1);
    }
};

// `swipes` is the expected count of SwipeRight after `steps` moves of `step` pixels each.
struct ThresholdCase {
    const char* name;
    float step;  // pixels a frame, straight right
    int steps;
    int swipes;
};

// On a 1080-pixel-wide screen the first swipe of a press needs 0.3 x 1080 = 324 pixels and each
// further one 0.45 x 1080 = 486. Steps of more than the rest distance (100 here) never rest.
class SwipeThresholdTest : public InputFixture, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(SwipeThresholdTest, CountsSwipesAtTheirThresholds) {
    const ThresholdCase& c = GetParam();
    MakeInput(1080, 1920);
    Track track;
    // Without a release no tap enters the list. The longest track ends at 50 + 6 x 161 = 1016,
    // still on the 1080-pixel screen.
    track.Press({50, 900}).MoveTo({50 + c.step * float(c.steps), 900}, c.steps).Hold(1);
    // Factors of 1 because the points are already in pixels of this screen.
    track.Schedule(Script(), 1, 1);
    RunFrames(track.Frames());
    EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "SwipeRight"), c.swipes);
    EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "Swipe"), 0)
        << "0.6 x 162 is under the rest distance";
}

// 2 x 161 = 322 misses 324 and 2 x 162 = 324 meets it, so the threshold is inclusive. 5 x 162 =
// 810 is exactly 324 + 486. With 161 the first swipe comes at the third step, and the three steps
// left make 483, short of 486.
INSTANTIATE_TEST_SUITE_P(Portrait, SwipeThresholdTest,
                         ::testing::Values(ThresholdCase{"FirstJustShort", 161, 2, 0},
                                           ThresholdCase{"FirstExactly", 162, 2, 1},
                                           ThresholdCase{"SecondNotYet", 162, 4, 1},
                                           ThresholdCase{"SecondExactly", 162, 5, 2},
                                           ThresholdCase{"SecondJustShort", 161, 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MInputTest, FrameWatchersRunOnlyWhileNeeded) {
    MInput* input = MakeInput(1920, 1080);
    // Taken after the manager is built, so streams that run from setup onwards are part of the
    // baseline and only those added by a press are counted.
    size_t idle = Engine::Streams::ActiveCount();
    PressTouch(1, {500, 500});
    RunFrames(1);
    EXPECT_EQ(Engine::Streams::ActiveCount(), idle + 3) << "three rest watchers during a press";
    MoveTouch(1, {600, 500});
    RunFrames(1);
    EXPECT_EQ(Engine::Streams::ActiveCount(), idle + 4) << "and the anchor follower while dragging";
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(Engine::Streams::ActiveCount(), idle);
    PressTouch(1, {500, 500});
    RunFrames(1);
    // The finger is still down here: disabling has to stop the watchers itself, without waiting
    // for a release.
    input->SetEnabled(false);
    EXPECT_EQ(Engine::Streams::ActiveCount(), idle);
}

TEST_F(MInputTest, JoystickDistancesScaleWithTheAreaNotItsRoot) {
    // A quarter of the reference area: dead zone 2.5, full deflection at 37.5 pixels.
    MInput* input = MakeInput(960, 540);
    Joystick({480, 270}, {480 + 20, 270});
    // 17.5 / 35 = 0.5. Scaling by the root of the area ratio would give a dead zone of 5 and a
    // range of 70, and so about 0.21.
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().x, (20 - 2.5f) / 35.0f, 1e-4f);
    MoveTouch(1, {480 + 37.5f, 270});
    RunFrames(1);
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().x, 1.0f, 1e-4f);
    MoveTouch(1, {480 + 2.4f, 270});
    RunFrames(1);
    EXPECT_EQ(input->CurrentStaticJoystickInput.Value(), Vector2(0, 0));
}

// A second scaling would shrink full deflection from 37.5 to about 9.4 pixels, and the 20-pixel
// drag would then read 1 instead of 0.5.
TEST_F(MInputTest, EnablingAgainDoesNotScaleTwice) {
    MInput* input = MakeInput(960, 540);
    input->SetEnabled(false);
    input->SetEnabled(true);
    ASSERT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<MInput>(), input);
    Joystick({480, 270}, {480 + 20, 270});
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().x, (20 - 2.5f) / 35.0f, 1e-4f);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

// Equal limits would make the divisor max - min zero, and 60 over 20 would make it negative. The
// expected fallback is a switch: zero inside the minimum, full deflection beyond it.
TEST_F(MInputTest, JoystickWithoutARangeIsReportedAndGivesFullDeflection) {
    MInput* input = MakeInput(1920, 1080,
                              Json{{"_sJoystickMinInputDistanceFromAnchor", 50},
                                   {"_sJoystickMaxInputDistanceFromAnchor", 50},
                                   {"_dJoystickMinInputDistanceFromAnchor", 60},
                                   {"_dJoystickMaxInputDistanceFromAnchor", 20}});
    // One error for each stick, logged while the manager is being set up.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(LogSink().Contains("Static joystick: the maximum input distance must exceed the minimum"));
    // 70 pixels lie beyond both minimums, 50 and 60, so both sticks read full. The later move to
    // 40 is back inside the static one.
    Joystick({900, 500}, {900, 570});
    EXPECT_EQ(input->CurrentStaticJoystickInput.Value(), Vector2(0, 1));
    EXPECT_EQ(input->CurrentDynamicJoystickInput.Value(), Vector2(0, 1));
    MoveTouch(1, {900, 540});
    RunFrames(1);
    EXPECT_EQ(input->CurrentStaticJoystickInput.Value(), Vector2(0, 0)) << "inside the dead zone";
}

TEST_F(MInputTest, PresetAnchorDeflectsAtThePressAndWhilePressed) {
    // The preset anchor lives on a canvas of its own that takes no touches.
    Engine::Canvas* anchors = MakeCanvas("Anchors", -1, false);
    MakeRect(anchors->GetGameObject(), "Anchor", {300, 200}, {10, 10});
    Engine::Canvas* canvas = MakeCanvas("InputCanvas");
    MakeImage(canvas->GetGameObject(), "InputSurface", {0, 0}, {0, 0})->GetRectTransform()->Stretch();
    Engine::GameObject* go = Engine::GameObject::Create("Input");
    // Kept inactive until both Configure calls are done, so the component does not start without
    // its image and anchor. Two calls are needed because object paths are searched under a single
    // root and the objects sit on different canvases.
    go->SetActive(false);
    MInput* input = go->AddComponent<MInput>();
    Configure(*input, Json{{"_inputImage", {{"object", "InputSurface"}}}}, canvas->GetGameObject());
    Configure(*input, Json{{"_usePresetAnchorPosition", true}, {"_presetAnchor", {{"object", "Anchor"}}}},
              anchors->GetGameObject());
    go->SetActive(true);
    EXPECT_TRUE(input->StaticJoystickUsePresetAnchorPosition());
    // With a preset anchor the start point is known before any touch.
    EXPECT_EQ(input->StaticJoystickInputStartPoint.Value(), Vector2(300, 200));

    PressTouch(1, {380, 200});
    RunFrames(1);
    EXPECT_TRUE(input->StaticJoystickInputActive.Value()) << "active from the press on";
    // The finger lands 80 right of the anchor at 300, so (80 - 10) / 140 = 0.5 without any drag.
    // The next move, 150 straight above the anchor, gives full deflection.
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().x, 0.5f, 1e-4f);
    MoveTouch(1, {300, 350});
    RunFrames(1);
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().y, 1.0f, 1e-4f);
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_FALSE(input->StaticJoystickInputActive.Value());
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().y, 1.0f, 1e-4f) << "keeps its last value";
    EXPECT_EQ(input->StaticJoystickInputStartPoint.Value(), Vector2(300, 200)) << "the anchor never moves";
}

TEST_F(MInputTest, PointerMovementAndDragStreams) {
    MInput* input = MakeInput(1920, 1080);
    std::vector<std::string> events;
    std::vector<Vector2> movements;
    // Declared after the two vectors that the lambdas capture by reference, and therefore
    // destroyed before them.
    Engine::CompositeDisposable subs;
    input->IsPressed.Subscribe([&](const bool& v) { events.push_back(v ? "Pressed" : "Released"); })
        .AddTo(subs);
    input->OnHoldStarted.Subscribe([&] { events.push_back("HoldStarted"); }).AddTo(subs);
    input->OnPointerDown.Subscribe([&] { events.push_back("PointerDown"); }).AddTo(subs);
    input->OnDragBegin.Subscribe([&] { events.push_back("DragBegin"); }).AddTo(subs);
    input->OnDragEnd.Subscribe([&] { events.push_back("DragEnd"); }).AddTo(subs);
    input->OnPointerUp.Subscribe([&] { events.push_back("PointerUp"); }).AddTo(subs);
    input->DragMovement.Subscribe([&](const Vector2& m) { movements.push_back(m); }).AddTo(subs);

    PressTouch(1, {100, 100});
    RunFrames(1);
    MoveTouch(1, {130, 100});
    RunFrames(1);
    // Counted from the pressed position, 130 - 100, while DragMovement reports zero for this same
    // frame.
    EXPECT_EQ(input->CurrentPointerMovement.Value(), Vector2(30, 0));
    MoveTouch(1, {130, 150});
    RunFrames(1);
    EXPECT_EQ(input->CurrentPointerMovement.Value(), Vector2(0, 50));
    RunFrames(1);  // no drag for more than 10 ms
    EXPECT_EQ(input->CurrentPointerMovement.Value(), Vector2(0, 0));
    MoveTouch(1, {140, 150});
    RunFrames(1);
    EXPECT_EQ(input->CurrentPointerMovement.Value(), Vector2(10, 0));
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(input->CurrentPointerMovement.Value(), Vector2(0, 0)) << "reset at the release";

    // The begin drag and the first drag come in one frame, at one position.
    EXPECT_EQ(movements, (std::vector<Vector2>{{0, 0}, {0, 50}, {10, 0}}));
    // The leading Released is IsPressed handing its current value to a new subscriber. At the
    // press HoldStarted comes before the flag turns true; at the release the flag drops before
    // PointerUp, and DragEnd comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"Released", "HoldStarted", "Pressed", "PointerDown",
                                                "DragBegin", "Released", "PointerUp", "DragEnd"}));
}

// Multi-touch off (the engine reports one finger) and on (the manager follows the first finger):
// a second finger changes nothing while the first is down.
class SecondFingerTest : public InputFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondFingerTest, IsIgnoredWhileTheFirstIsDown) {
    // The parameter switches multi-touch, and the expectations below are the same for both
    // settings.
    App().SetMultiTouchEnabled(GetParam());
    MInput* input = MakeInput(1920, 1080);
    PressTouch(1, {500, 500});
    RunFrames(1);
    MoveTouch(1, {540, 500});
    RunFrames(1);
    MoveTouch(1, {580, 500});
    RunFrames(1);
    // Fatal, since the later checks compare against this deflection: 80 pixels from the anchor
    // gives 0.5.
    ASSERT_NEAR(input->CurrentDynamicJoystickInput.Value().x, 0.5f, 1e-4f);

    PressTouch(2, {1500, 300});
    RunFrames(1);
    MoveTouch(2, {1600, 300});
    RunFrames(1);
    MoveTouch(2, {1700, 400});
    RunFrames(1);
    ReleaseTouch(2);
    RunFrames(1);

    EXPECT_EQ(pointerDowns.size(), 1u);
    EXPECT_TRUE(input->IsPressed.Value());
    EXPECT_TRUE(input->DynamicJoystickInputActive.Value());
    EXPECT_TRUE(input->StaticJoystickInputActive.Value());
    EXPECT_EQ(input->DynamicJoystickInputStartPoint.Value(), Vector2(500, 500));
    EXPECT_NEAR(input->CurrentDynamicJoystickInput.Value().x, 0.5f, 1e-4f);
    EXPECT_NEAR(input->CurrentStaticJoystickInput.Value().x, 0.5f, 1e-4f);
    EXPECT_TRUE(gestures.empty()) << "the second finger's tap does not count";

    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_FALSE(input->IsPressed.Value());
    EXPECT_FALSE(input->DynamicJoystickInputActive.Value());
    // The first finger still gets its own tap, on the left because it lifts at x = 580, and
    // nothing is added for the second.
    EXPECT_EQ(gestures, (std::vector<std::string>{"Tap", "LeftTap"}));

    // Once the first finger is up, the next finger to press is followed.
    Tap({1500, 300}, 2);
    EXPECT_EQ(pointerDowns.size(), 2u);
    EXPECT_EQ(gestures, (std::vector<std::string>{"Tap", "LeftTap", "Tap", "RightTap"}));
}

INSTANTIATE_TEST_SUITE_P(MultiTouch, SecondFingerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(MInputTest, DisabledManagerStopsListening) {
    MInput* input = MakeInput(1920, 1080);
    PressTouch(1, {500, 500});
    RunFrames(1);
    input->SetEnabled(false);
    EXPECT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<MInput>(), nullptr);
    // The press was heard but the release comes after disabling, so it must not complete a tap.
    // The Tap that follows is not heard either, which leaves one pointer down.
    ReleaseTouch(1);
    RunFrames(1);
    Tap({600, 600});
    EXPECT_TRUE(gestures.empty());
    EXPECT_EQ(pointerDowns.size(), 1u);
    input->SetEnabled(true);
    // Exactly one tap is expected, so the press cut short by disabling leaves nothing behind after
    // the manager is enabled again.
    Tap({600, 600});
    EXPECT_EQ(gestures, (std::vector<std::string>{"Tap", "LeftTap"}));
}

TEST_F(MInputTest, MissingInputImageIsReportedAndTheManagerStillRegisters) {
    // The object stays active, so the component starts inside AddComponent with no field set, and
    // the message is already logged when the call returns.
    Engine::GameObject* go = Engine::GameObject::Create("Input");
    MInput* input = go->AddComponent<MInput>();
    EXPECT_TRUE(LogSink().Contains("Input image is not set"));
    EXPECT_EQ(Ambrel::Core::ManagersCore::Managers::Resolve<MInput>(), input);
}

}  // namespace
