/*
 * Drives a PIButton and a Triggerable relay with simulated touches and frames, then reads back
 * colours, offsets, scale and recorded callbacks. The PIButtonTest fixture wires the button while
 * its object is inactive and then activates it, so a test body starts with the default look
 * already applied. Scale changes only as frames run, so the press tests alternate touches with
 * RunFrames or RunFor. The parameterized suite reuses that fixture for combinations of shadow type
 * and interactability. TriggerableTest has its own fixture and follows relay entries from being
 * added to being replaced, removed or cleared.
 */
#include "engine/core/Color.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "framework/input/PIButton.h"
#include "framework/input/Triggerable.h"
#include "ui/UiFixture.h"

namespace {

using Ambrel::Utilities::PIButton;
using Engine::Color;
using Engine::SelectionState;
using Engine::Vector2;

// Takes channels from 0 to 255 and scales them to 0 to 1, so 225 becomes about 0.882. Alpha is
// fixed at 1.
Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}

// The tolerance of 1e-4 is far below one 8-bit step (1/255 is about 0.0039), so float rounding
// passes but a channel that is off by one fails.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// A 400 x 160 button in the middle of the screen: a shadow image filling it and a face image over
// it, both rounded, as a scene would author one.
class PIButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::Canvas* canvas = MakeCanvas("Canvas");
        Engine::GameObject* root = MakeRect(canvas->GetGameObject(), "PlayButton", {0, 0}, {400, 160});
        // Kept inactive until both images and the click listener are set, so the button never
        // becomes active with its parts missing.
        root->SetActive(false);
        // Made before the face so that the face lies over it. The zero size is only a start:
        // Stretch then ties the image to the root's rect.
        shadow = MakeImage(*root, "Shadow", {0, 0}, {0, 0});
        shadow->GetRectTransform()->Stretch();
        face = MakeImage(*root, "Face", {0, 0}, {0, 0});
        face->GetRectTransform()->Stretch();
        button = root->AddComponent<PIButton>();
        button->MainPartPI = face;
        button->ShadowPartPI = shadow;
        button->OnClick([this] { ++clicks; });
        root->SetActive(true);
    }
    // Reads x alone, so a change that scaled only y would go unnoticed here.
    float Scale() const { return button->GetComponent<Engine::RectTransform>()->GetLocalScale().x; }
    // Runs frames of `dt` for `seconds` of game time.
    void RunFor(float seconds, float dt = 0.02f) { RunFrames(int(seconds / dt + 0.5f), dt); }

    PIButton* button = nullptr;
    Engine::Image* face = nullptr;
    Engine::Image* shadow = nullptr;
    int clicks = 0;
};

TEST_F(PIButtonTest, ViewFollowsTheSettings) {
    ExpectColor(face->GetColor(), Rgb(164, 225, 0), "face");
    ExpectColor(shadow->GetColor(), Rgb(113, 184, 1), "shadow");
    EXPECT_EQ(face->GetCornerRadius(), 75);
    EXPECT_EQ(shadow->GetCornerRadius(), 75);
    // The minimum offset is the lower left corner, so y = 18 lifts the bottom edge of the face and
    // leaves 18 units of shadow showing under it.
    EXPECT_EQ(face->GetRectTransform()->GetOffsetMin(), Vector2(0, 18))
        << "the shadow strip shows below the face";

    // No frame runs between these setters and the checks, so a changed setting has to reach the
    // images within the call itself.
    button->SetButtonRoundness(30);
    button->SetShadowHeight(10);
    EXPECT_EQ(face->GetCornerRadius(), 30);
    EXPECT_EQ(face->GetRectTransform()->GetOffsetMin(), Vector2(0, 10));
    // Writing the same value does not refresh: a face recoloured by hand keeps its colour.
    face->SetColor(Color::Red());
    button->SetShadowHeight(10);
    EXPECT_EQ(face->GetColor(), Color::Red());
    // A value that differs does refresh, which replaces the red set by hand above.
    button->SetButtonColor(Rgb(0, 100, 200));
    ExpectColor(face->GetColor(), Rgb(0, 100, 200), "face after a new colour");
}

TEST_F(PIButtonTest, PressShrinksAndReleaseGrowsBack) {
    PressTouch(1, Center());
    RunFrames(1, 0.02f);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Pressed);
    // RunFor(0.06f) runs int(0.06 / 0.02 + 0.5) = 3 frames. With the frame above, that is 0.08 s
    // since the press, still inside the 0.1 s shrink, so the scale must lie strictly between 0.95
    // and 1.
    RunFor(0.06f);
    EXPECT_LT(Scale(), 1.0f);
    EXPECT_GT(Scale(), 0.95f);
    RunFor(0.1f);
    EXPECT_NEAR(Scale(), 0.95f, 0.005f) << "0.1 s of game time takes it to 0.95";

    ReleaseTouch(1);
    RunFrames(1, 0.02f);
    EXPECT_NE(button->CurrentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(clicks, 1);
    // Two more frames after the release frame make 0.06 s, which catches the growth half way. The
    // five frames that follow let it finish.
    RunFor(0.04f);
    EXPECT_GT(Scale(), 0.95f);
    EXPECT_LT(Scale(), 1.0f);
    RunFor(0.1f);
    EXPECT_NEAR(Scale(), 1.0f, 0.005f);
}

TEST_F(PIButtonTest, ReleaseDuringTheShrinkGrowsFromTheCurrentSize) {
    PressTouch(1, Center());
    RunFrames(1, 0.02f);
    RunFor(0.04f);
    float atRelease = Scale();
    ASSERT_LT(atRelease, 1.0f);
    // Keeps the final check meaningful: with a release size above 0.96, atRelease - 0.01 stays
    // above 0.95, so a jump down to the shrink target would fail it.
    ASSERT_GT(atRelease, 0.96f);
    ReleaseTouch(1);
    RunFrames(1, 0.02f);
    float lowest = Scale();
    // Each size is sampled before the next frame runs, so a dip in a single frame is caught. Ten
    // frames of 0.02 s also leave time to grow back to 1.
    for (int i = 0; i < 10; ++i) {
        lowest = std::min(lowest, Scale());
        RunFrames(1, 0.02f);
    }
    EXPECT_GE(lowest, atRelease - 0.01f) << "no jump back down to the shrink target";
    EXPECT_NEAR(Scale(), 1.0f, 0.005f);
}

TEST_F(PIButtonTest, DisablingWhilePressedRestoresTheScaleAtOnce) {
    PressTouch(1, Center());
    RunFrames(1, 0.02f);
    RunFor(0.06f);
    ASSERT_LT(Scale(), 1.0f);
    button->SetEnabled(false);
    // An exact comparison with no frame in between: disabling has to set the scale directly, not
    // start a growth animation.
    EXPECT_EQ(Scale(), 1.0f);
    // More frames run because an animation still alive would write a smaller scale again.
    RunFor(0.1f);
    EXPECT_EQ(Scale(), 1.0f) << "the animation stopped";
}

TEST_F(PIButtonTest, NonInteractableButtonIsGreyAndTakesNoPress) {
    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Disabled);
    ExpectColor(face->GetColor(), Rgb(165, 165, 165), "face");
    ExpectColor(shadow->GetColor(), Rgb(138, 138, 138), "shadow");
    Tap(Center());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Scale(), 1.0f);

    // The grey is only a view of the disabled state. The configured colours must survive it, since
    // nothing sets them again before these checks.
    button->SetInteractable(true);
    ExpectColor(face->GetColor(), Rgb(164, 225, 0), "face");
    ExpectColor(shadow->GetColor(), Rgb(113, 184, 1), "shadow");
}

// One row of the table below: the settings to apply and the two colours they must give. The name
// becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
struct ShadowCase {
    const char* name;
    PIButton::TypeOfShadow type;
    bool interactable;
    Color face;
    Color shadow;
};

class PIButtonShadowTest : public PIButtonTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(PIButtonShadowTest, ColoursOfFaceAndShadow) {
    const ShadowCase& c = GetParam();
    button->SetShadowType(c.type);
    button->SetInteractable(c.interactable);
    ExpectColor(face->GetColor(), c.face, "face");
    ExpectColor(shadow->GetColor(), c.shadow, "shadow");
}

// Computes the expected shadow separately from the button's own code. For Rgb(164, 225, 0) the
// value is 225 / 255, about 0.882, and drops to 0.682, giving roughly (127, 174, 0). There is no
// clamp, so it suits only faces whose value is at least 0.2, as in both rows that use it.
Color Darkened(Color face) {
    float h, s, v;
    Color::RGBToHSV(face, h, s, v);
    return Color::HSVToRGB(h, s, v - 0.2f);
}

// Crosses both shadow types with both interactable states. A custom shadow has a grey of its own
// when disabled (138), while a darkened one is derived from the grey face (165).
INSTANTIATE_TEST_SUITE_P(
    Kinds, PIButtonShadowTest,
    ::testing::Values(ShadowCase{"CustomInteractable", PIButton::TypeOfShadow::CustomColor, true,
                                 Rgb(164, 225, 0), Rgb(113, 184, 1)},
                      ShadowCase{"CustomNotInteractable", PIButton::TypeOfShadow::CustomColor, false,
                                 Rgb(165, 165, 165), Rgb(138, 138, 138)},
                      ShadowCase{"DarkeningInteractable", PIButton::TypeOfShadow::Darkening, true,
                                 Rgb(164, 225, 0), Darkened(Rgb(164, 225, 0))},
                      ShadowCase{"DarkeningNotInteractable", PIButton::TypeOfShadow::Darkening, false,
                                 Rgb(165, 165, 165), Darkened(Rgb(165, 165, 165))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PIButtonDarkening, LowersTheValueAndKeepsHueAndSaturation) {
    Color face = Color::HSVToRGB(0.3f, 0.5f, 0.8f);
    // The amount is in hundredths of the value: 20 takes 0.8 down to 0.6.
    Color shadow = PIButton::DarkenedShadow(face, 20);
    float h, s, v;
    Color::RGBToHSV(shadow, h, s, v);
    EXPECT_NEAR(h, 0.3f, 1e-4f);
    EXPECT_NEAR(s, 0.5f, 1e-4f);
    EXPECT_NEAR(v, 0.6f, 1e-4f);
    EXPECT_EQ(shadow.a, 1.0f);
    // 0.1 - 0.2 would be negative, so the value has to stop at 0. Hue and saturation are not
    // checked because black does not keep them.
    Color::RGBToHSV(PIButton::DarkenedShadow(Color::HSVToRGB(0.3f, 0.5f, 0.1f), 20), h, s, v);
    EXPECT_EQ(v, 0.0f) << "never below black";
}

// The relay of pointer events to callbacks, on a touch-taking image.
class TriggerableTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::Canvas* canvas = MakeCanvas("Canvas");
        target = MakeImage(canvas->GetGameObject(), "Target", {0, 0}, {300, 300});
        relay = target->GetGameObject().AddComponent<Ambrel::Utilities::Triggerable>();
    }
    Engine::Image* target = nullptr;
    Ambrel::Utilities::Triggerable* relay = nullptr;
};

TEST_F(TriggerableTest, SetReplaceAndRemoveEntries) {
    using Engine::EventTriggerType;
    std::vector<std::string> calls;
    relay->SetTrigger(EventTriggerType::PointerDown, Ambrel::Utilities::Triggerable::Callback());
    // The cast selects the overload that takes a Subject. Like the empty callback above, a null
    // one must be ignored.
    relay->SetTrigger(EventTriggerType::PointerDown,
                      static_cast<Engine::Subject<Engine::PointerEventData*>*>(nullptr));
    EXPECT_EQ(relay->Trigger()->ListenerCount(EventTriggerType::PointerDown), 0u) << "none adds no entry";

    relay->SetTrigger(EventTriggerType::PointerDown,
                      [&](Engine::PointerEventData*) { calls.push_back("a"); });
    // SetTrigger adds to what is there, so both callbacks stay and run in the order they were
    // added.
    relay->SetTrigger(EventTriggerType::PointerDown,
                      [&](Engine::PointerEventData*) { calls.push_back("b"); });
    Engine::Subject<Engine::PointerEventData*> command;
    std::vector<Vector2> commandPositions;
    auto sub = command.Subscribe(
        [&](Engine::PointerEventData* const& d) { commandPositions.push_back(d->position); });
    // The relay is given the address of a local subject. The entry is removed further down, before
    // the subject goes out of scope.
    relay->SetTrigger(EventTriggerType::PointerUp, &command);
    // Tapping 10 units off the centre shows that the subject receives the data of this very event.
    Tap(Center({10, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(commandPositions, (std::vector<Vector2>{Center({10, 0})}));

    // Replacing drops both "a" and "b", so the second tap adds just "c".
    relay->ReplaceTrigger(EventTriggerType::PointerDown,
                          [&](Engine::PointerEventData*) { calls.push_back("c"); });
    EXPECT_EQ(relay->Trigger()->ListenerCount(EventTriggerType::PointerDown), 1u);
    relay->RemoveTrigger(EventTriggerType::PointerUp);
    Tap(Center());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(commandPositions.size(), 1u);
}

TEST_F(TriggerableTest, DestroyingTheRelayClearsEveryEntry) {
    relay->SetTrigger(Engine::EventTriggerType::Drag, [](Engine::PointerEventData*) {});
    relay->SetTrigger(Engine::EventTriggerType::PointerClick, [](Engine::PointerEventData*) {});
    // Fetched before the relay is destroyed, because the counts are read from the trigger
    // afterwards.
    Engine::EventTrigger* trigger = relay->Trigger();
    Engine::Object::Destroy(relay);
    // Lets the requested destruction take place before the counts are read.
    RunFrames(1);
    EXPECT_EQ(trigger->ListenerCount(Engine::EventTriggerType::Drag), 0u);
    EXPECT_EQ(trigger->ListenerCount(Engine::EventTriggerType::PointerClick), 0u);
}

}  // namespace
