/*
 * Checks what turns touches, mouse motion and calls from code into clicks and selection states on
 * a button. Each test starts with one canvas, a 200 x 100 button in its centre and a listener that
 * counts clicks, then feeds input and runs frames so that the input is acted on. Points are
 * offsets from the screen centre, so anything more than 100 to the side or 50 up or down misses
 * the button. Two tests push SDL events instead of using the touch helpers, which covers the
 * conversion from SDL's coordinates as well.
 */
#include <SDL.h>

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"

using namespace Engine;

namespace {

class ButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        button = MakeButton(canvas->GetGameObject(), "Button", {0, 0}, {200, 100});
        // Registered first and never removed, so clicks keeps counting in tests that add listeners
        // of their own.
        button->OnClick([this] { ++clicks; });
    }
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, AScriptedTapClicksExactlyOnce) {
    Script().Tap(0, 1, Center({10, 5}), 3);
    for (int i = 0; i < 10; ++i)
        RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Script().IsDone());
}

TEST_F(ButtonTest, APressAndReleaseInOneFrameStillClicksOnce) {
    // Both halves of the touch arrive before any frame runs. The click must not get lost, and the
    // five frames leave room for a second one to show.
    PressTouch(1, Center());
    ReleaseTouch(1);
    RunFrames(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickHappensAtTheReleaseFrame) {
    PressTouch(1, Center());
    RunFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Pressed);
    // Holding the finger down must not click, however many frames pass.
    RunFrames(3);
    EXPECT_EQ(clicks, 0);
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

// Where the finger goes down and comes up, as offsets from the screen centre, and whether the
// canvas root gets a drag handler.
struct MissCase {
    const char* name;
    Vector2 press;
    Vector2 release;
    bool dragHandlerOnParent;
};

class ButtonMissTest : public ButtonTest, public ::testing::WithParamInterface<MissCase> {};

// Moving off before the release, pressing outside, or a drag taken by a scroll-like parent: no click.
TEST_P(ButtonMissTest, NoClick) {
    const MissCase& c = GetParam();
    if (c.dragHandlerOnParent) {
        canvas->GetGameObject().AddComponent<EventTrigger>();
        // The trigger is a drag handler on the canvas root, above the button.
    }
    PressTouch(1, Center(c.press));
    RunFrames(1);
    MoveTouch(1, Center(c.release));
    RunFrames(1);
    ReleaseTouch(1);
    RunFrames(2);
    EXPECT_EQ(clicks, 0);
}

// 400 lies outside the button's half width of 100. In the last case 30 is still inside, so the
// click is lost only because the parent takes the drag.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonMissTest,
                         ::testing::Values(MissCase{"ReleasedOutside", {0, 0}, {400, 0}, false},
                                           MissCase{"PressedOutside", {400, 0}, {0, 0}, false},
                                           MissCase{"DragTakenByParent", {0, 0}, {30, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, DisabledOrInactiveButtonsDoNotClick) {
    button->SetInteractable(false);
    Tap(Center());
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    button->SetEnabled(false);
    Tap(Center());
    EXPECT_EQ(clicks, 0);
    // With both switches back on the tap clicks, so the zeros above came from the switches and not
    // from a tap that missed.
    button->SetEnabled(true);
    Tap(Center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersRunInOrderAndMayRemoveThemselves) {
    std::vector<int> order;
    // Declared ahead of the listener, which captures it by reference, because the id is known only
    // after OnClick returns.
    Button::ListenerId second = 0;
    button->OnClick([&] { order.push_back(1); });
    second = button->OnClick([&] {
        order.push_back(2);
        button->RemoveListener(second);
    });
    button->OnClick([&] { order.push_back(3); });
    button->Click();
    button->Click();
    // Listener 2 removes itself during the first round, yet 3 still runs in that round; the second
    // round has only 1 and 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ColourTintFollowsTheState) {
    ColorBlock colors = button->GetColors();
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    // Without a fade the tint is at its final colour after one frame; otherwise the check could
    // meet a blend.
    colors.fadeDuration = 0.0f;
    button->SetColors(colors);
    auto* image = button->GetComponent<Image>();
    PressTouch(1, Center());
    RunFrames(1);
    EXPECT_EQ(image->GetTint(), colors.pressedColor);
    ReleaseTouch(1);
    RunFrames(1);
    // Released while still over it and selected by the press.
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Selected);
}

TEST_F(ButtonTest, TheTapOfARealFingerEventClicks) {
    // SDL's own event queue: the path a finger on a phone takes.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    Vector2 p = Center();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    // SDL gives finger positions as 0..1 of the window with y running down, while UI points are
    // pixels with y running up.
    e.tfinger.x = p.x / float(Screen::Width());
    e.tfinger.y = 1.0f - p.y / float(Screen::Height());
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Pressed);
    // The event keeps its position and finger id, so this is the same finger lifting on the
    // button.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    RunFrames(2);
    EXPECT_EQ(clicks, 1);
    // SDL counts subsystem starts, so this balances the init above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

TEST_F(ButtonTest, TheMouseHoversAsFingerZeroWithoutPressing) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Clears events that are already waiting, which could otherwise move the pointer.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(Center().x);
    // Mouse motion is in window pixels with y running down, hence the flip.
    e.motion.y = Screen::Height() - int(Center().y);
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Highlighted);
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    // Near the left edge of the screen and so off the button; y is unchanged.
    e.motion.x = 10;
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Normal);
    EXPECT_EQ(clicks, 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

TEST_F(ButtonTest, PointerOverUiPerFinger) {
    PressTouch(3, Center());
    PressTouch(4, Center({700, 0}));
    RunFrames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(4));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(9));
    // Without an id the question covers the fingers together, and finger 3 is enough for a yes.
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
}

TEST_F(ButtonTest, APressSelectsAndAPressOnEmptyScreenDeselects) {
    Tap(Center());
    EXPECT_EQ(EventSystem::GetCurrentSelected(), &button->GetGameObject());
    Tap(Center({700, 0}));
    EXPECT_EQ(EventSystem::GetCurrentSelected(), nullptr);
    EXPECT_EQ(button->GetSelectionState(), SelectionState::Normal);
}

TEST_F(ButtonTest, MovingWithinTheButtonStillClicksWhenNothingTakesTheDrag) {
    PressTouch(1, Center());
    RunFrames(1);
    // Still inside the half size of 100 x 50. This is further than the 30 that loses the click in
    // DragTakenByParent, but no handler takes the drag here.
    MoveTouch(1, Center({60, 20}));
    RunFrames(1);
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
