/*
 * Checks which graphic is topmost at a screen point and so takes a touch there. HitAt gives the
 * name of the object hit, or an empty string when there is none. Sorting order decides between
 * canvases, hierarchy order decides between equals, and within a canvas children and later
 * siblings lie above. The tests overlap rectangles and change one thing at a time, so a changed
 * answer points to that one thing.
 */
#include "UiFixture.h"

using namespace Engine;

namespace {

class CanvasRaycastTest : public UiFixture {};

TEST_F(CanvasRaycastTest, HigherSortingOrderWinsWhateverTheHierarchyOrder) {
    // Created first, so by hierarchy order alone it would lie below the other canvas; its order of
    // 5 against 1 has to win.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 1);
    MakeImage(top->GetGameObject(), "TopImage", {0, 0}, {200, 200});
    MakeImage(bottom->GetGameObject(), "BottomImage", {0, 0}, {400, 400});
    EXPECT_EQ(HitAt(Center()), "TopImage");
    // 150 is beyond the top image's half width of 100 but within the bottom one's 200.
    EXPECT_EQ(HitAt(Center({150, 0})), "BottomImage");  // outside the top image only
    top->SetSortingOrder(0);
    EXPECT_EQ(HitAt(Center()), "BottomImage");
}

TEST_F(CanvasRaycastTest, EqualSortingOrderFallsBackToHierarchyOrder) {
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    MakeImage(first->GetGameObject(), "A", {0, 0}, {100, 100});
    MakeImage(second->GetGameObject(), "B", {0, 0}, {100, 100});
    EXPECT_EQ(HitAt(Center()), "B");
    // Moves the second canvas ahead of the first, so the first is now the later one and lies on
    // top.
    second->GetGameObject().SetSiblingIndex(0);
    EXPECT_EQ(HitAt(Center()), "A");
}

TEST_F(CanvasRaycastTest, LaterSiblingsAndChildrenAreAboveTheirParents) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage(canvas->GetGameObject(), "Panel", {0, 0}, {600, 600});
    MakeImage(panel->GetGameObject(), "Child", {0, 0}, {300, 300});
    Image* grandchild = MakeImage(*panel->GetGameObject().Find("Child"), "Grandchild", {0, 0}, {100, 100});
    Image* sibling = MakeImage(canvas->GetGameObject(), "Sibling", {250, 0}, {100, 100});

    // The half sizes are 300, 150 and 50, and the sibling covers offsets 200 to 300. So 100 is
    // past the grandchild but in the child, and 250 upwards leaves only the panel.
    EXPECT_EQ(HitAt(Center()), "Grandchild");
    EXPECT_EQ(HitAt(Center({100, 0})), "Child");
    EXPECT_EQ(HitAt(Center({250, 0})), "Sibling");
    EXPECT_EQ(HitAt(Center({0, 250})), "Panel");
    // Moving the panel to the last sibling puts its whole subtree above the sibling.
    panel->GetGameObject().SetSiblingIndex(1);
    EXPECT_EQ(HitAt(Center({250, 0})), "Panel");
    (void)grandchild;
    (void)sibling;
}

TEST_F(CanvasRaycastTest, NestedCanvasKeepsHierarchyOrderUnlessItOverridesSorting) {
    Canvas* root = MakeCanvas("Root");
    GameObject* nestedGo = MakeRect(root->GetGameObject(), "Nested", {0, 0}, {400, 400});
    auto* nested = nestedGo->AddComponent<Canvas>();
    nestedGo->AddComponent<GraphicRaycaster>();
    MakeImage(*nestedGo, "InNested", {0, 0}, {200, 200});
    MakeImage(root->GetGameObject(), "After", {0, 0}, {200, 200});
    // The nested canvas takes part in the root's order like a plain child, so the later sibling
    // covers it.
    EXPECT_EQ(HitAt(Center()), "After");

    // With the override on, its own order of 3 counts and no longer its place in the root's
    // hierarchy.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(3);
    EXPECT_EQ(HitAt(Center()), "InNested");
}

TEST_F(CanvasRaycastTest, ThingsThatDoNotTakeTouchesLetThemThrough) {
    Canvas* lower = MakeCanvas("Lower", 0);
    Canvas* upper = MakeCanvas("Upper", 1);
    MakeImage(lower->GetGameObject(), "Below", {0, 0}, {300, 300});
    Image* over = MakeImage(upper->GetGameObject(), "Over", {0, 0}, {300, 300});
    // Makes sure the upper image is hit to begin with; otherwise the answers below would prove
    // nothing. Each switch but the last is put back before the next, so each is tested alone.
    ASSERT_EQ(HitAt(Center()), "Over");

    over->SetRaycastTarget(false);
    EXPECT_EQ(HitAt(Center()), "Below");
    over->SetRaycastTarget(true);

    upper->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(HitAt(Center()), "Below");
    upper->GetComponent<GraphicRaycaster>()->SetEnabled(true);

    upper->SetEnabled(false);
    EXPECT_EQ(HitAt(Center()), "Below");
    upper->SetEnabled(true);

    over->GetGameObject().SetActive(false);
    EXPECT_EQ(HitAt(Center()), "Below");

    // The upper image is still inactive from the step above, so nothing is left to hit.
    lower->GetGameObject().SetActive(false);
    EXPECT_EQ(HitAt(Center()), "");
}

TEST_F(CanvasRaycastTest, ADisabledCanvasDrawsNothingAndADestroyedGraphicIsGoneAtOnce) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas->GetGameObject(), "Image", {0, 0}, {100, 100});
    RunFrames(1);
    EXPECT_FALSE(DrawList().Commands().empty());
    canvas->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(DrawList().Commands().empty());
    // Enabled again first, so that the empty answer below comes from the destroyed image and not
    // from the canvas.
    canvas->SetEnabled(true);
    Object::Destroy(&image->GetGameObject());
    EXPECT_EQ(HitAt(Center()), "");
}

}  // namespace
