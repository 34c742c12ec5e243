/*
 * Checks how canvas groups pass alpha, touch blocking and interactability down to the graphics and
 * buttons below them. The alpha tests read the colour of the first vertex drawn, and the touch
 * tests stack two canvases at one spot and see which button gets the tap.
 */
#include "UiFixture.h"

using namespace Engine;

namespace {

class CanvasGroupTest : public UiFixture {
protected:
    // Alpha of the first vertex drawn for `image` this frame.
    float DrawnAlpha() {
        RunFrames(1);
        const auto& v = DrawList().Vertices();
        // No expected alpha is negative, so an empty draw list fails the comparison and cannot
        // pass for a transparent image.
        return v.empty() ? -1.0f : v.front().color.a;
    }
};

TEST_F(CanvasGroupTest, NestedAlphasMultiplyAndAGroupMayIgnoreItsParents) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* outer = MakeRect(canvas->GetGameObject(), "Outer", {0, 0}, {500, 500});
    GameObject* inner = MakeRect(*outer, "Inner", {0, 0}, {400, 400});
    MakeImage(*inner, "Image", {0, 0}, {100, 100}, Color(1, 1, 1, 0.8f));
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(DrawnAlpha(), 0.8f * 0.25f, 1e-5f);

    // Only the inner group counts now, giving 0.8 * 0.5 = 0.4.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_NEAR(DrawnAlpha(), 0.8f * 0.5f, 1e-5f);

    // The inner group listens to its parents again, so the next 0.4 comes from the outer group
    // being disabled.
    innerGroup->SetIgnoreParentGroups(false);
    outerGroup->SetEnabled(false);  // a disabled group has no effect
    EXPECT_NEAR(DrawnAlpha(), 0.8f * 0.5f, 1e-5f);

    innerGroup->SetAlpha(2.0f);  // clamped
    // The inner alpha counts as 1 and the outer group is still off, which leaves the image's 0.8.
    EXPECT_NEAR(DrawnAlpha(), 0.8f, 1e-5f);
}

TEST_F(CanvasGroupTest, AGroupAboveTheCanvasRootStillCounts) {
    GameObject* holder = GameObject::Create("Holder");
    holder->AddComponent<CanvasGroup>()->SetAlpha(0.25f);
    Canvas* canvas = MakeCanvas("Canvas");
    // Puts the group above the canvas itself, on an object that has no canvas.
    canvas->GetGameObject().SetParent(holder);
    MakeImage(canvas->GetGameObject(), "Image", {0, 0}, {100, 100});
    EXPECT_NEAR(DrawnAlpha(), 0.25f, 1e-5f);
}

TEST_F(CanvasGroupTest, NotBlockingRaycastsLetsTouchesReachTheCanvasBelow) {
    Canvas* lower = MakeCanvas("Lower", 0);
    Canvas* upper = MakeCanvas("Upper", 1);
    Button* below = MakeButton(lower->GetGameObject(), "Below", {0, 0}, {300, 300});
    GameObject* panel = MakeRect(upper->GetGameObject(), "Panel", {0, 0}, {800, 800});
    Button* over = MakeButton(*panel, "Over", {0, 0}, {300, 300});
    // The group sits on the panel, so it governs the button inside it and leaves the lower canvas
    // alone.
    auto* group = panel->AddComponent<CanvasGroup>();
    int belowClicks = 0, overClicks = 0;
    below->OnClick([&] { ++belowClicks; });
    over->OnClick([&] { ++overClicks; });

    Tap(Center());
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(Center()), "Below");
    Tap(Center());
    // Still the 1 from the first tap; the second went through to the lower canvas.
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(CanvasGroupTest, NotInteractableDisablesButtonsBelowButStillBlocks) {
    Canvas* lower = MakeCanvas("Lower", 0);
    Canvas* upper = MakeCanvas("Upper", 1);
    Button* below = MakeButton(lower->GetGameObject(), "Below", {0, 0}, {300, 300});
    GameObject* panel = MakeRect(upper->GetGameObject(), "Panel", {0, 0}, {800, 800});
    Button* over = MakeButton(*panel, "Over", {0, 0}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    int belowClicks = 0, overClicks = 0;
    below->OnClick([&] { ++belowClicks; });
    over->OnClick([&] { ++overClicks; });

    group->SetInteractable(false);
    Tap(Center());
    EXPECT_EQ(overClicks, 0);
    // This is the difference from blocking turned off, where the same tap clicks the lower button.
    EXPECT_EQ(belowClicks, 0);  // the group still blocks
    EXPECT_FALSE(over->IsInteractable());
    EXPECT_EQ(over->GetSelectionState(), SelectionState::Disabled);
    over->Click();  // code clicks obey the same rule
    EXPECT_EQ(overClicks, 0);

    group->SetInteractable(true);
    // The state is read after a frame has run with the group interactable again.
    RunFrames(1);
    EXPECT_EQ(over->GetSelectionState(), SelectionState::Normal);
    Tap(Center());
    EXPECT_EQ(overClicks, 1);
}

}  // namespace
