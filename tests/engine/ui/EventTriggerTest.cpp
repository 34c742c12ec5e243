/*
 * Checks which pointer events an EventTrigger gets from touches, and in what order. SetUp
 * registers a listener per event type, all adding a short name to one list, so a test touches the
 * 300 x 300 target, runs frames and then compares or counts names. The movement carried by the
 * latest event is kept as well, for the drag checks.
 */
#include "UiFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"

using namespace Engine;

namespace {

class EventTriggerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Fixes the distance the drag test relies on: 5 stays below it and 20 goes past it.
        EventSystem::SetDragThreshold(10.0f);
        Canvas* canvas = MakeCanvas("Canvas");
        Image* image = MakeImage(canvas->GetGameObject(), "Target", {0, 0}, {300, 300});
        trigger = image->GetGameObject().AddComponent<EventTrigger>();
        const std::pair<EventTriggerType, const char*> types[] = {
            {EventTriggerType::PointerEnter, "enter"}, {EventTriggerType::PointerExit, "exit"},
            {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
            {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
            {EventTriggerType::Drag, "drag"},          {EventTriggerType::EndDrag, "end"}};
        // Each listener owns a copy of its name, because it is called long after the loop variable
        // is gone.
        for (auto [type, name] : types)
            trigger->AddListener(type, [this, name = std::string(name)](PointerEventData* d) {
                events.push_back(name);
                // An event may come without data; the last movement then stays as it was.
                if (d) lastDelta = d->delta;
            });
    }
    EventTrigger* trigger = nullptr;
    std::vector<std::string> events;
    Vector2 lastDelta{0, 0};
};

TEST_F(EventTriggerTest, TapSendsEnterDownUpClickExitInOrder) {
    Tap(Center());
    // The exit comes last, once the lifted finger no longer points at the target.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(EventTriggerTest, DragStartsPastTheThresholdAndStaysWithThePressedObject) {
    PressTouch(1, Center());
    RunFrames(1);
    MoveTouch(1, Center({5, 0}));  // under the threshold
    RunFrames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "begin"), 0);
    MoveTouch(1, Center({20, 0}));
    RunFrames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "begin"), 1);
    // The movement is measured from the previous position and not from the press: 20 - 5 = 15.
    EXPECT_EQ(lastDelta, Vector2(15, 0));
    const auto* pointer = EventSystem::GetPointer(1);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->delta, Vector2(15, 0));
    // Far outside the target the drag still goes to it.
    MoveTouch(1, Center({700, 0}));
    RunFrames(1);
    // Again from the previous position: 700 - 20 = 680.
    EXPECT_EQ(lastDelta, Vector2(680, 0));
    ReleaseTouch(1);
    RunFrames(1);
    // Nothing follows the end of the drag, not even an exit.
    EXPECT_EQ(events.back(), "end");
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);  // released elsewhere
}

TEST_F(EventTriggerTest, RemovedListenersAreNotCalled) {
    auto id = trigger->AddListener(EventTriggerType::PointerDown,
                                   [&](PointerEventData*) { events.push_back("x"); });
    // The one from SetUp and the one just added.
    EXPECT_EQ(trigger->ListenerCount(EventTriggerType::PointerDown), 2u);
    EXPECT_TRUE(trigger->RemoveListener(id));
    // The id is spent after the first removal, and the call reports that instead of removing
    // something else.
    EXPECT_FALSE(trigger->RemoveListener(id));
    // Takes away SetUp's own exit listener, which is why the list below stops at the click.
    trigger->RemoveListeners(EventTriggerType::PointerExit);
    Tap(Center());
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click"}));
}

TEST_F(EventTriggerTest, ASecondFingerIsAPointerOfItsOwn) {
    PressTouch(1, Center());
    RunFrames(1);
    // Also inside the target, and pressed while finger 1 is still down. Each finger has its own
    // press to release, so each gives a click of its own.
    PressTouch(2, Center({10, 10}));
    RunFrames(1);
    ReleaseTouch(2);
    RunFrames(1);
    ReleaseTouch(1);
    RunFrames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "down"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 2);
}

}  // namespace
