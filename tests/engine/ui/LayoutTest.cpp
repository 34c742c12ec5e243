/*
 * Checks where UI rectangles land on screen, in pixels, under different anchors, canvas scales and
 * safe areas. The tests build a canvas through the fixture, set the layout values, run a frame so
 * the layout is applied, and compare the world corners with a rectangle worked out by hand. Two
 * tables drive the parameterised tests, one for anchors and one for scale factors. Screen size is
 * shared static state, so a test that depends on a size other than the fixture's sets it itself.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"

using namespace Engine;

namespace {

class LayoutTest : public UiFixture {};

// Corners 0 and 2 are diagonally opposite, lower left and upper right, so they are enough to
// rebuild an axis-aligned rectangle. Y grows upwards.
Rect ScreenRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The cases fill this by position, so the field order must match the braces in the table. Anchors
// and pivot are fractions (0 to 1); sizeDelta is added to the span between the anchors, so a
// negative value makes a margin.
struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect at800x600;   // expected screen rectangle (pixels) on an 800 x 600 screen
    Rect at1600x900;  // and on 1600 x 900
};

class AnchorTest : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, PlacesTheRectangleOnBothScreens) {
    const AnchorCase& c = GetParam();
    Canvas* canvas = MakeCanvas("Canvas");
    // The zero position and size are placeholders; the setters below supply the case's values.
    GameObject* go = MakeRect(canvas->GetGameObject(), "R", {0, 0}, {0, 0});
    auto* rt = static_cast<RectTransform*>(&go->GetTransform());
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    go->AddComponent<Image>();

    // The same values are laid out on two screens without being set again, so the second check
    // shows that a resize alone moves the rectangle.
    Screen::SetSize(800, 600);
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), c.at800x600);
    Screen::SetSize(1600, 900);
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), c.at1600x900);
    EXPECT_EQ(rt->GetAnchoredPosition(), c.anchoredPosition);  // the layout never drifts it
}

// TopRightCorner at 800 x 600: the anchor is (800, 600), the offset (-10, -20) puts the pivot at
// (790, 580), and since the pivot is the upper right corner the rectangle starts at (790 - 120,
// 580 - 40) = (670, 540). StretchedWithMargins is 800 - 20 = 780 wide, leaving 10 on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{"Centred",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, 50},
                   {0, 0},
                   {350, 275, 100, 50},
                   {750, 425, 100, 50}},
        AnchorCase{"TopRightCorner",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {120, 40},
                   {-10, -20},
                   {670, 540, 120, 40},
                   {1470, 840, 120, 40}},
        AnchorCase{
            "BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {64, 64}, {8, 8}, {8, 8, 64, 64}, {8, 8, 64, 64}},
        AnchorCase{"StretchedWithMargins",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {-20, -40},
                   {0, 0},
                   {10, 20, 780, 560},
                   {10, 20, 1580, 860}},
        AnchorCase{
            "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}, {0, 500, 800, 100}, {0, 800, 1600, 100}},
        AnchorCase{
            "LeftHalf", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 400, 600}, {0, 0, 800, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, OffsetsAndSizeFollowTheAnchors) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect(canvas->GetGameObject(), "R", {0, 0}, {0, 0});
    auto* rt = static_cast<RectTransform*>(&go->GetTransform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 0});
    rt->SetPivot({0.5f, 0});
    // Each offset is measured from its own anchor. On a 1000 wide screen the left edge is 0 + 20
    // and the right edge 1000 - 20 = 980, so the width is 960. The size delta is the max offset
    // minus the min: (-20 - 20, 110 - 10) = (-40, 100).
    rt->SetOffsetMin({20, 10});
    rt->SetOffsetMax({-20, 110});
    Screen::SetSize(1000, 500);
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), {20, 10, 960, 100});
    EXPECT_EQ(rt->GetSizeDelta(), Vector2(-40, 100));
    EXPECT_EQ(rt->GetOffsetMin(), Vector2(20, 10));
    // SetSize takes the final size, not the delta: with the width stretched over 1000, 300 amounts
    // to a delta of -700.
    rt->SetSize({300, 50});
    RunFrames(1);
    EXPECT_NEAR(rt->GetRect().width, 300.0f, 1e-3f);
    EXPECT_NEAR(rt->GetRect().height, 50.0f, 1e-3f);
}

TEST_F(LayoutTest, MovingThroughTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect(canvas->GetGameObject(), "R", {0, 0}, {100, 100});
    go->AddComponent<Image>();
    auto* rt = static_cast<RectTransform*>(&go->GetTransform());
    RunFrames(1);
    Vector3 p = rt->GetLocalPosition();
    rt->SetLocalPosition(p + Vector3(30, -10, 0));
    // Checked before and after a frame: the move shows at once, and the next layout must not put
    // the old position back.
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2(30, -10));
    RunFrames(1);
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2(30, -10));
    // On the 1920 x 1080 screen a centred 100 x 100 rectangle starts at (960 - 50, 540 - 50) =
    // (910, 490).
    ExpectRect(ScreenRect(*rt), {910 + 30, 490 - 10, 100, 100});
}

struct ScalerCase {
    const char* name;
    Vector2 reference;
    float match;
    Vector2 screen;
    float factor;
    // Last and defaulted, so cases that blend width and height can leave it out.
    CanvasScreenMatchMode mode = CanvasScreenMatchMode::MatchWidthOrHeight;
};

class ScalerTest : public UiFixture, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerTest, FactorAndCanvasSize) {
    const ScalerCase& c = GetParam();
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetGameObject().AddComponent<CanvasScaler>();
    scaler->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(c.reference);
    scaler->SetMatchWidthOrHeight(c.match);
    scaler->SetScreenMatchMode(c.mode);
    Screen::SetSize(int(c.screen.x), int(c.screen.y));
    // Read before any frame has run, so the factor has to follow the scaler's settings and the
    // screen size by itself.
    EXPECT_NEAR(canvas->GetScaleFactor(), c.factor, 1e-4f);

    // A reference-sized element at the lower left covers factor x its size on screen.
    GameObject* go = MakeRect(canvas->GetGameObject(), "R", {0, 0}, {100, 50});
    auto* rt = static_cast<RectTransform*>(&go->GetTransform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({10, 10});
    go->AddComponent<Image>();
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), {10 * c.factor, 10 * c.factor, 100 * c.factor, 50 * c.factor});
    // The root rectangle is the screen in canvas units.
    auto* root = static_cast<RectTransform*>(&canvas->GetTransform());
    // HalfSizeMatchWidth gives 540 / 0.5 = 1080 by 1200 / 0.5 = 2400: the width equals the
    // reference, the height does not.
    EXPECT_NEAR(root->GetRect().width, c.screen.x / c.factor, 1e-2f);
    EXPECT_NEAR(root->GetRect().height, c.screen.y / c.factor, 1e-2f);
}

// The factor comes from the ratios screen / reference. LogBlend has 2 and 0.5, whose logarithms
// average to 0, hence 1; a plain average would give 1.25. DoubleBoth has 2 twice, so the match
// value makes no difference. Expand takes the smaller ratio, Shrink the larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerTest,
    ::testing::Values(
        ScalerCase{"SameAsReference", {1080, 1920}, 0.5f, {1080, 1920}, 1.0f},
        ScalerCase{"HalfSizeMatchWidth", {1080, 1920}, 0.0f, {540, 1200}, 0.5f},
        ScalerCase{"MatchHeight", {1080, 1920}, 1.0f, {540, 960}, 0.5f},
        // Twice as wide, half as tall: the blend keeps 1.
        ScalerCase{"LogBlend", {800, 600}, 0.5f, {1600, 300}, 1.0f},
        ScalerCase{"DoubleBoth", {800, 600}, 0.3f, {1600, 1200}, 2.0f},
        // A portrait layout in a landscape window: Expand keeps its whole height on
        // screen (0.5625 = 1080 / 1920), Shrink fills the width; the blend would give 1.
        ScalerCase{"ExpandPortraitInLandscape",
                   {1080, 1920},
                   0.5f,
                   {1920, 1080},
                   0.5625f,
                   CanvasScreenMatchMode::Expand},
        ScalerCase{"ShrinkPortraitInLandscape",
                   {1080, 1920},
                   0.5f,
                   {1920, 1080},
                   1920.0f / 1080.0f,
                   CanvasScreenMatchMode::Shrink},
        ScalerCase{
            "ExpandOnATallPhone", {1080, 1920}, 0.5f, {1080, 2340}, 1.0f, CanvasScreenMatchMode::Expand}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ConstantPixelSizeUsesItsFactorAndADisabledScalerNone) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetGameObject().AddComponent<CanvasScaler>();
    scaler->SetConstantScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 2.0f);
    // Disabling takes effect without a frame and brings the factor back to 1.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1.0f);
}

TEST_F(LayoutTest, SafeAreaFitsItsRectangleToTheNotchFreePart) {
    Screen::SetSize(1080, 2340);
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect(canvas->GetGameObject(), "Safe", {0, 0}, {100, 100});
    go->AddComponent<SafeArea>();
    auto* rt = static_cast<RectTransform*>(&go->GetTransform());
    MakeImage(*go, "TopBar", {0, 0}, {0, 0});
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), {0, 0, 1080, 2340});  // desktop: the whole screen

    Screen::SetSafeArea({0, 100, 1080, 2140});  // a notch at the top, a bar at the bottom
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), {0, 100, 1080, 2140});

    // With X switched off the 50 pixel insets at left and right are ignored, while Y still follows
    // the area.
    go->GetComponent<SafeArea>()->SetConformX(false);
    Screen::SetSafeArea({50, 100, 980, 2140});
    RunFrames(1);
    ExpectRect(ScreenRect(*rt), {0, 100, 1080, 2140});
}

}  // namespace
