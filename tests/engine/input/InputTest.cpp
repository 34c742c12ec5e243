/*
 * Checks touches and keys as frames see them, first from queued or scripted input and then from
 * SDL events. Input queued between frames shows up when RunFrames is next called, and a touch has
 * one phase per frame from its start to its end or cancellation. SdlInputTest builds on InputTest,
 * adding SDL start-up and helpers that push mouse and finger events. Touch positions are in pixels
 * with the origin at the lower left.
 */
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class InputTest : public EngineFixture {
protected:
    // The phases finger `id` showed over `frames` frames ('-' when absent).
    std::string Phases(int id, int frames) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            const Touch* t = Input::FindTouch(id);
            // The phase's numeric value picks the letter, so the string must follow the order of
            // the TouchPhase enum.
            out += !t ? '-' : "BMSEC"[int(t->phase)];
        }
        return out;
    }
};

TEST_F(InputTest, EachPhaseHoldsForItsFramesAndBeganForExactlyOne) {
    // Pressed in frame 0, moved in frame 2 and released in frame 4. Frames 1 and 3 have no event
    // and show S, and from frame 5 the touch is absent.
    Script().Press(0, 1, {10, 10}).Move(2, 1, {30, 15}).Release(4, 1);
    EXPECT_EQ(Phases(1, 7), "BSMSE--");
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenInTwoFrames) {
    // Both events are queued before any frame runs. The end is held back by one frame, so that
    // Began is still seen.
    PressTouch(1, {5, 5});
    ReleaseTouch(1);
    EXPECT_EQ(Phases(1, 3), "BE-");
}

TEST_F(InputTest, DeltaIsTheMovementSinceTheLastFrame) {
    // From (100, 100) to (160, 40) in 3 steps is (20, -20) a frame. The first frame only presses,
    // so its delta is zero.
    Script().Drag(0, 2, {100, 100}, {160, 40}, 3);
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -20));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, 80));
    RunFrames(2);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 40));
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, CancelEndsWithTheCancelledPhase) {
    PressTouch(4, {1, 1});
    RunFrames(1);
    CancelTouch(4);
    RunFrames(1);
    // The touch is still listed in the frame that cancels it, so its last phase can be read.
    ASSERT_NE(Input::FindTouch(4), nullptr);
    EXPECT_EQ(Input::FindTouch(4)->phase, TouchPhase::Canceled);
}

TEST_F(InputTest, TouchesAreListedOldestFirstAndKeepTheirIds) {
    PressTouch(7, {1, 1});
    RunFrames(1);
    PressTouch(3, {2, 2});
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 7 comes first because it went down first, although its id is higher. When it leaves,
    // finger 3 moves to index 0, so an index doesn't identify a finger across frames.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    ReleaseTouch(7);
    // The first frame shows the end of the touch and the second drops it from the list.
    RunFrames(2);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    App().SetMultiTouchEnabled(false);
    PressTouch(1, {1, 1});
    RunFrames(1);
    PressTouch(2, {2, 2});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The ignored finger stays ignored for its whole life, even after the first lifts.
    ReleaseTouch(1);
    RunFrames(2);
    MoveTouch(2, {5, 5});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // Lifting finger 2 ends the ignored touch; its next press starts a new one that counts.
    ReleaseTouch(2);
    RunFrames(1);
    PressTouch(2, {3, 3});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 1);
}

TEST_F(InputTest, KeysGoDownAndUpInOneFrameEach) {
    // Queues the press and the release together; they show in successive frames, so neither is
    // missed.
    Script().KeyPress(0, KeyCode::Space);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKey());
    PressTouch(1, {0, 0});
    RunFrames(1);
    EXPECT_TRUE(Input::AnyKey());  // a held touch counts
}

class SdlInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Empties SDL's process-wide queue, so the first frame sees only events the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of set-up: SDL first, then the base fixture.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        InputTest::TearDown();
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events keep their coordinates in different members of the SDL_Event
        // union, so the type decides which to fill.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // x and y are fractions of the window from 0 to 1, measured from the top left, unlike the
    // pixels of mouse events.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroWithTheOriginAtTheLowerLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 80);  // window coordinates: from the top
    RunFrames(1);
    const Touch* t = Input::FindTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    // The position is the centre of the pixel, hence the extra half. Row 80 from the top of a 1080
    // pixel high screen is 1080 - 80.5 = 999.5 from the bottom.
    EXPECT_EQ(t->position, Vector2(100.5f, 1080 - 80.5f));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Mouse(SDL_MOUSEMOTION, 110, 80);
    RunFrames(1);
    EXPECT_EQ(Input::FindTouch(0)->deltaPosition, Vector2(10, 0));
    Mouse(SDL_MOUSEBUTTONUP, 110, 80);
    RunFrames(1);
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
    // Moving without a button down is no touch, just a pointer.
    Mouse(SDL_MOUSEMOTION, 300, 300);
    RunFrames(2);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::MousePresent());
}

TEST_F(SdlInputTest, ScreenFingersGetSmallIdsFromOne) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 4242, 0.5f, 0.5f);
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // On a 1920 by 1080 screen, 0.25 across is 480, and 0.25 from the top is 1080 - 270 = 810.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(480, 810));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    // The lifted finger needs one frame for its end and one to leave the list, which frees id 1.
    RunFrames(2);
    // The freed id is handed out again.
    Finger(SDL_FINGERDOWN, 777, 0.1f, 0.1f);
    RunFrames(1);
    EXPECT_NE(Input::FindTouch(1), nullptr);
    EXPECT_NE(Input::FindTouch(2), nullptr);
}

TEST_F(SdlInputTest, KeysFromTheKeyboard) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    // The same event is pushed again with only this field changed, so the key stays held but isn't
    // reported as newly down.
    e.key.repeat = 1;  // auto-repeat is no new press
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
}

TEST_F(SdlInputTest, AQuitEventEndsTheRun) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    RunFrames(1);
    // The event sets a request on the application, which can be read once a frame has processed
    // it.
    EXPECT_TRUE(App().IsQuitRequested());
}

}  // namespace
