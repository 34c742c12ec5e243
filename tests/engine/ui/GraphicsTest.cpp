/*
 * Checks what images, text, screen transitions, particles and world space canvases put into the
 * frame's draw list, and where they take touches. Most tests set up one graphic, run a frame and
 * compare vertex bounds, colours, index counts or command counts with numbers worked out from the
 * 1920 x 1080 screen. A quad takes six indices, and quads that share a texture can join into one
 * command. Where a shape takes touches, HitAt is checked against the same outline, so that drawing
 * and hit testing stay in step.
 */
#include <algorithm>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TransitionEffect.h"
#include "engine/ui/UIMeshBuilder.h"
#include "engine/ui/UIParticles.h"

using namespace Engine;

namespace {

// Bounds of every vertex of the frame's draw list.
Rect DrawnBounds(const UIDrawList& list) {
    if (list.Vertices().empty()) return {};
    // Starts inside out so that the first vertex replaces both corners. Without the early return
    // above, an empty list would yield these swapped limits as a rectangle.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const auto& v : list.Vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// Starts each test with a plain green bar of 400 x 100 around the screen centre (960, 540).
class ImageTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        image = MakeImage(canvas->GetGameObject(), "Bar", {0, 0}, {400, 100}, Color(0, 1, 0, 1));
    }
    Canvas* canvas = nullptr;
    Image* image = nullptr;
};

struct FillCase {
    const char* name;
    FillMethod method;
    // In the cases below 0 starts at the left or bottom and 1 at the right or top.
    int origin;
    float amount;
    Rect drawn;               // expected bounds on screen (the bar is 760..1160 x 490..590)
    Vector2 inside, outside;  // offsets from the screen centre
};

class ImageFillTest : public ImageTest, public ::testing::WithParamInterface<FillCase> {};

// The touch points sit on either side of the fill's edge, so a hit test that used the whole
// rectangle would fail on the outside point.
TEST_P(ImageFillTest, DrawsAndTakesTouchesOnlyOnTheFilledPart) {
    const FillCase& c = GetParam();
    image->SetImageType(ImageType::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    RunFrames(1);
    Rect b = DrawnBounds(DrawList());
    EXPECT_NEAR(b.x, c.drawn.x, 0.5f);
    EXPECT_NEAR(b.y, c.drawn.y, 0.5f);
    EXPECT_NEAR(b.width, c.drawn.width, 0.5f);
    EXPECT_NEAR(b.height, c.drawn.height, 0.5f);
    EXPECT_EQ(HitAt(Center(c.inside)), "Bar");
    EXPECT_EQ(HitAt(Center(c.outside)), "");
}

// A quarter of 400 is 100, so the fill covers x 760 to 860 from the left or 1060 to 1160 from the
// right, and the centre at 960 is outside both. Half of the height is 50, so a fill from the top
// begins at y 540.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFillTest,
    ::testing::Values(
        FillCase{
            "QuarterFromLeft", FillMethod::Horizontal, 0, 0.25f, {760, 490, 100, 100}, {-150, 0}, {0, 0}},
        FillCase{
            "QuarterFromRight", FillMethod::Horizontal, 1, 0.25f, {1060, 490, 100, 100}, {150, 0}, {0, 0}},
        FillCase{"HalfFromBottom", FillMethod::Vertical, 0, 0.5f, {760, 490, 400, 50}, {0, -25}, {0, 25}},
        FillCase{"HalfFromTop", FillMethod::Vertical, 1, 0.5f, {760, 540, 400, 50}, {0, 25}, {0, -25}},
        // Clockwise from the bottom: a half turn covers the left half.
        FillCase{"RadialHalf", FillMethod::Radial360, 0, 0.5f, {760, 490, 200, 100}, {-100, 10}, {100, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, EmptyFillDrawsNothingAndTakesNoTouch) {
    image->SetImageType(ImageType::Filled);
    image->SetFillAmount(0.0f);
    RunFrames(1);
    EXPECT_TRUE(DrawList().Vertices().empty());
    EXPECT_EQ(HitAt(Center()), "");
    // A negative amount is stored as 0, not merely drawn as nothing.
    image->SetFillAmount(-3.0f);
    EXPECT_EQ(image->GetFillAmount(), 0.0f);
}

TEST_F(ImageTest, RoundedCornersCutTheCornersOfShapeAndHits) {
    image->SetCornerRadius(40);
    RunFrames(1);
    // Still the whole rectangle's extent (plus the one-pixel feather)...
    Rect b = DrawnBounds(DrawList());
    // 400 plus one pixel of feather on each side.
    EXPECT_NEAR(b.width, 402, 1.0f);
    EXPECT_NEAR(b.height, 102, 1.0f);
    // ...but a corner point is outside while the middle of an edge is inside.
    EXPECT_EQ(HitAt({761, 491}), "");
    // The corner point is 39 away from the arc's centre (800, 530) on both axes, about 55 in all
    // and so beyond the radius of 40. This point and the next lie on straight stretches of the
    // outline.
    EXPECT_EQ(HitAt({761, 540}), "Bar");
    EXPECT_EQ(HitAt({960, 589}), "Bar");
    // Every solid vertex lies inside the rounded outline.
    for (const auto& v : DrawList().Vertices()) {
        // Vertices that are not fully opaque belong to the feather, which may reach past the
        // outline.
        if (v.color.a < 1.0f) continue;
        Vector2 p = v.position;
        // The nearest point of the bar shrunk by 40 on every side, 800..1120 by 530..550. A point
        // is inside the rounded shape when it is at most 40 from there.
        Vector2 inner{std::clamp(p.x, 800.0f, 1120.0f), std::clamp(p.y, 530.0f, 550.0f)};
        EXPECT_LE(glm::length(p - inner), 40.0f + 1e-3f);
    }
    // A radius above half the height is clamped: the ends become half circles.
    image->SetCornerRadius(500);
    // The radius becomes 50, with the left arc centred on (810, 540). This point is 49 away and
    // hits; (770, 500) is about 57 away and misses.
    EXPECT_EQ(HitAt({761, 540}), "Bar");
    EXPECT_EQ(HitAt({770, 500}), "");
}

TEST_F(ImageTest, ColourAndSpriteReachTheDrawList) {
    // A local that the image refers to by address, so it has to stay alive through the frame that
    // draws it.
    Texture sprite(4, 4);
    image->SetSprite(&sprite);
    RunFrames(1);
    ASSERT_EQ(DrawList().Commands().size(), 1u);
    EXPECT_EQ(DrawList().Commands()[0].texture, &sprite);
    EXPECT_EQ(DrawList().Vertices()[0].color, Color(0, 1, 0, 1));
}

TEST_F(ImageTest, ImagesOfOneTextureBatchIntoOneCommand) {
    for (int i = 0; i < 50; ++i)
        MakeImage(canvas->GetGameObject(), "I" + std::to_string(i), {float(i), 0}, {10, 10});
    RunFrames(1);
    EXPECT_EQ(DrawList().Commands().size(), 1u);
    // The bar from SetUp plus 50 images, one quad each.
    EXPECT_EQ(DrawList().Indices().size(), 51u * 6u);
}

TEST_F(ImageTest, PlainShapesAndTextShareTheAtlasAndBatch) {
    // Shapes and labels alternate, so a texture of their own for plain shapes would break the
    // batch at each step.
    for (int i = 0; i < 10; ++i) {
        MakeImage(canvas->GetGameObject(), "Panel", {float(i * 20), 0}, {10, 10});
        auto* label =
            MakeRect(canvas->GetGameObject(), "Label", {float(i * 20), 0}, {100, 40})->AddComponent<Text>();
        label->SetText("+50");
    }
    RunFrames(1);
    ASSERT_EQ(DrawList().Commands().size(), 1u);
    EXPECT_EQ(DrawList().Commands()[0].texture, &Font::Default()->Atlas());
    // Plain colour samples the atlas's opaque white block.
    Vector2 uv = DrawList().Vertices()[0].uv;
    const Texture& atlas = Font::Default()->Atlas();
    // Turns the texture coordinate into a row and a column, then into a byte offset of (row *
    // width + column) * 4. Bytes 0 and 3 of the texel are red and alpha.
    const uint8_t* texel = atlas.Pixels() + (size_t(uv.y * float(atlas.Height())) * size_t(atlas.Width()) +
                                             size_t(uv.x * float(atlas.Width()))) *
                                                4;
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[3], 255);
}

// Starts each test with an empty label of 400 x 100 in the screen centre, with font size 32 and
// yellow text.
class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // missing font or a null label.
        ASSERT_NE(Font::Default(), nullptr) << "fonts-dejavu-core is needed";
        canvas = MakeCanvas("Canvas");
        GameObject* go = MakeRect(canvas->GetGameObject(), "Label", {0, 0}, {400, 100});
        text = go->AddComponent<Text>();
        text->SetFontSize(32);
        text->SetColor(Color(1, 1, 0, 1));
    }
    // Glyph quads drawn this frame with the atlas texture.
    size_t GlyphQuads() {
        // Plain shapes draw from the atlas too, so this equals the number of glyphs only while the
        // canvas holds nothing but text.
        size_t n = 0;
        for (const auto& c : DrawList().Commands())
            if (c.texture == &Font::Default()->Atlas()) n += c.indexCount / 6;
        return n;
    }
    Canvas* canvas = nullptr;
    Text* text = nullptr;
};

TEST_F(TextTest, GlyphsAreDrawnInsideTheLabelWithAlignment) {
    text->SetText("Hello");
    text->SetAlignment(TextAnchor::MiddleCenter);
    RunFrames(1);
    EXPECT_EQ(GlyphQuads(), 5u);
    Rect b = DrawnBounds(DrawList());
    const Rect label{760, 490, 400, 100};
    EXPECT_GE(b.XMin(), label.XMin());
    EXPECT_LE(b.XMax(), label.XMax());
    EXPECT_GE(b.YMin(), label.YMin());
    EXPECT_LE(b.YMax(), label.YMax());
    // The label runs from 760 to 1160, so its middle is 960. The tolerance leaves room for the
    // glyphs' own side gaps.
    EXPECT_NEAR(b.Center().x, 960.0f, 4.0f);
    // Glyph quads sit on whole pixels and carry the label's colour.
    for (const auto& v : DrawList().Vertices()) {
        // A value that equals its own rounding is a whole pixel.
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_EQ(v.color, Color(1, 1, 0, 1));
    }

    text->SetAlignment(TextAnchor::UpperLeft);
    RunFrames(1);
    Rect left = DrawnBounds(DrawList());
    EXPECT_NEAR(left.XMin(), 760.0f, 4.0f);
    // The vertical tolerances are wider than the horizontal ones, since glyphs do not fill the
    // full height of their line.
    EXPECT_NEAR(left.YMax(), 590.0f, 10.0f);
    text->SetAlignment(TextAnchor::LowerRight);
    RunFrames(1);
    Rect right = DrawnBounds(DrawList());
    EXPECT_NEAR(right.XMax(), 1160.0f, 4.0f);
    EXPECT_NEAR(right.YMin(), 490.0f, 12.0f);
}

TEST_F(TextTest, ChangingTheTextChangesWhatIsDrawn) {
    text->SetText("Loading...");
    RunFrames(1);
    EXPECT_EQ(GlyphQuads(), 10u);
    text->SetText("3/5");
    RunFrames(1);
    EXPECT_EQ(GlyphQuads(), 3u);
    text->SetText("");
    RunFrames(1);
    // An empty text leaves no quads behind from the text before it.
    EXPECT_EQ(GlyphQuads(), 0u);
}

TEST_F(TextTest, LongTextWrapsAtSpacesAndNewlinesBreak) {
    text->SetText("one two three four five six seven eight");
    RunFrames(1);
    EXPECT_GT(text->LineCount(), 1);
    Rect b = DrawnBounds(DrawList());
    EXPECT_LE(b.XMax(), 1160.0f);
    text->SetWrap(false);
    RunFrames(1);
    EXPECT_EQ(text->LineCount(), 1);
    // Wrapping is still off here, so the three lines come from the newlines alone.
    text->SetText("a\nb\nc");
    RunFrames(1);
    EXPECT_EQ(text->LineCount(), 3);
}

TEST_F(TextTest, GlyphsFollowTheCanvasScaleAtTheirDrawnPixelSize) {
    text->SetText("W");
    RunFrames(1);
    float h1 = DrawnBounds(DrawList()).height;
    canvas->SetScaleFactor(2.0f);
    RunFrames(1);
    float h2 = DrawnBounds(DrawList()).height;
    // Twice the scale gives twice the pixels; the tolerance covers rounding of the glyph's edges
    // to whole pixels.
    EXPECT_NEAR(h2, 2 * h1, 2.0f);
}

TEST(TextParse, RichTextTags) {
    const Color base(1, 1, 1, 0.5f);
    auto runs =
        Text::Parse("a<b>b</b><color=#FF0000>c</color><color=blue><b>d</b></color>", true, false, base);
    // Parse gives one entry for each character shown, here a, b, c and d, with the tags themselves
    // taken out.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].color, Color(1, 0, 0, 0.5f));  // the label's alpha still applies
    EXPECT_EQ(runs[3].color, Color(0, 0, 1, 0.5f));
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[0].color, base);
}

// A text whose tags must not be taken as tags, and its length in characters, which is the number
// of entries expected.
struct LiteralCase {
    const char* text;
    size_t runs;
};
class TextLiteralTags : public ::testing::TestWithParam<LiteralCase> {};

// Malformed or unknown tags, and every tag with rich text off, are shown as written.
TEST_P(TextLiteralTags, AreKept) {
    auto runs = Text::Parse(GetParam().text, true, false, Color::White());
    EXPECT_EQ(runs.size(), GetParam().runs) << GetParam().text;
}
// The counts are the full length as written: "<i>x</i>" is 3 + 1 + 4 = 8. In the last case the two
// escaped bytes are one UTF-8 character, so it has 5 characters in 6 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, TextLiteralTags,
                         ::testing::Values(LiteralCase{"<i>x</i>", 8}, LiteralCase{"<color=#12>x", 12},
                                           LiteralCase{"<color=nope>", 12}, LiteralCase{"a < b", 5},
                                           LiteralCase{"</b>", 4}, LiteralCase{"<b", 2},
                                           LiteralCase{"+50 \xC3\xA9", 5}));

TEST(TextParse, RichTextOffKeepsTags) {
    // The second argument turns the tags off, so even a valid pair is kept: 3 + 1 + 4 = 8.
    EXPECT_EQ(Text::Parse("<b>x</b>", false, false, Color::White()).size(), 8u);
}

TEST_F(TextTest, BoldUsesTheBoldCut) {
    text->SetText("H");
    RunFrames(1);
    float regular = DrawnBounds(DrawList()).width;
    text->SetText("<b>H</b>");
    RunFrames(1);
    float bold = DrawnBounds(DrawList()).width;
    EXPECT_GT(bold, regular);
    // One quad means the tags were consumed and the wider bounds come from the letter itself.
    EXPECT_EQ(GlyphQuads(), 1u);
}

TEST_F(TextTest, AtlasHoldsCoverageOfRenderedGlyphs) {
    const Font::Glyph& g = Font::Default()->GetGlyph('A', 40, false);
    ASSERT_GT(g.width, 0);
    const Texture& atlas = Font::Default()->Atlas();
    // Turns the glyph's texture coordinates back into the texel where its box begins.
    int x0 = int(g.uv.x * float(atlas.Width())), y0 = int(g.uv.y * float(atlas.Height()));
    int covered = 0;
    for (int y = y0; y < y0 + int(g.height); ++y)
        for (int x = x0; x < x0 + int(g.width); ++x)
            covered += atlas.Pixels()[(y * atlas.Width() + x) * 4 + 3] > 128;
    // A letter leaves much of its box empty, so a fifth is a low bar that a blank or misplaced box
    // would still fail.
    EXPECT_GT(covered, int(g.width * g.height) / 5);
    // Compares addresses, not contents: the second lookup has to return the very same entry.
    EXPECT_EQ(&Font::Default()->GetGlyph('A', 40, false), &g);  // cached
}

class TransitionTest : public UiFixture {};

TEST_F(TransitionTest, FactorZeroShowsAndPassesFactorOneCoversAndBlocks) {
    Canvas* game = MakeCanvas("Game", 0);
    Button* button = MakeButton(game->GetGameObject(), "Play", {0, 0}, {200, 100});
    int clicks = 0;
    button->OnClick([&] { ++clicks; });
    Canvas* overlay = MakeCanvas("Overlay", 10);
    // Its rectangle is tiny: the effect covers the screen anyway.
    auto* effect =
        MakeRect(overlay->GetGameObject(), "Effect", {500, 300}, {10, 10})->AddComponent<TransitionEffect>();
    effect->SetColor(Color::Black());

    RunFrames(1);
    // At factor 0 the effect adds no vertices, or the bounds would be wider than the button's 200.
    EXPECT_EQ(DrawnBounds(DrawList()).width, 200.0f);  // only the button
    Tap(Center());
    EXPECT_EQ(clicks, 1);

    effect->SetFactor(1.0f);
    RunFrames(1);
    Rect b = DrawnBounds(DrawList());
    EXPECT_EQ(b, Rect(0, 0, 1920, 1080));
    // The overlay has the higher sorting order, so the effect is drawn last and owns the last
    // vertex.
    EXPECT_EQ(DrawList().Vertices().back().color, Color::Black());
    Tap(Center());
    // Still the 1 from before: the covering effect took the tap.
    EXPECT_EQ(clicks, 1);

    effect->SetFactor(0.5f);
    RunFrames(1);
    EXPECT_NEAR(DrawList().Vertices().back().color.a, 0.5f, 1e-5f);
    // Out of range factors are clamped when set, so the getter already gives 1.
    effect->SetFactor(3.0f);
    EXPECT_EQ(effect->GetFactor(), 1.0f);
}

TEST_F(TransitionTest, IrisLeavesACircleOpenThatClosesWithTheFactor) {
    Canvas* overlay = MakeCanvas("Overlay");
    auto* effect =
        MakeRect(overlay->GetGameObject(), "Effect", {0, 0}, {10, 10})->AddComponent<TransitionEffect>();
    effect->SetStyle(TransitionStyle::Iris);
    effect->SetFactor(0.7f);
    RunFrames(1);
    // Distance from the screen centre to a corner, about 1101. The hole's radius is (1 - factor)
    // of it, so 0.7 leaves about 330.
    const float halfDiagonal = 0.5f * std::sqrt(1920.0f * 1920.0f + 1080.0f * 1080.0f);
    // The vertex closest to the centre lies on the rim of the hole, so its distance is the radius.
    float nearest = 1e9f;
    for (const auto& v : DrawList().Vertices())
        nearest = std::min(nearest, glm::length(v.position - Center()));
    EXPECT_NEAR(nearest, 0.3f * halfDiagonal, 1.0f);
    effect->SetFactor(1.0f);
    RunFrames(1);
    EXPECT_EQ(DrawnBounds(DrawList()), Rect(0, 0, 1920, 1080));
    EXPECT_EQ(DrawList().Indices().size(), 6u);  // closed: one quad
}

class UIParticlesTest : public UiFixture {};

TEST_F(UIParticlesTest, BurstLivesForItsLifetimeAndDrawsInTheCanvas) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* fx = MakeRect(canvas->GetGameObject(), "Confetti", {0, 0}, {100, 100})->AddComponent<UIParticles>();
    fx->SetBurstCount(30);
    fx->SetLifetime(0.5f);
    fx->Play();
    // The whole burst is there as soon as Play returns, before any frame.
    EXPECT_EQ(fx->ParticleCount(), 30u);
    EXPECT_FALSE(fx->IsEmitting());  // burst only
    RunFrames(1, 0.1f);
    // One quad for each particle.
    EXPECT_EQ(DrawList().Indices().size(), 30u * 6u);
    EXPECT_EQ(HitAt(Center()), "");  // not a raycast target
    // Brings the total to 0.6 s, past the lifetime of 0.5 s.
    RunFrames(5, 0.1f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(UIParticlesTest, RateEmitsOverTheDurationThenStops) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* fx = MakeRect(canvas->GetGameObject(), "Fountain", {0, 0}, {100, 100})->AddComponent<UIParticles>();
    // Without a burst the count below comes from the rate alone.
    fx->SetBurstCount(0);
    fx->SetRate(100);
    fx->SetDuration(0.5f);
    // Longer than the 1 s simulated below, so no particle dies before it is counted.
    fx->SetLifetime(10);
    fx->Play();
    for (int i = 0; i < 20; ++i)
        fx->Simulate(0.05f);
    // 100 a second for 0.5 s gives 50. The 20 steps cover 1 s, so emission must stop halfway
    // through.
    EXPECT_EQ(fx->ParticleCount(), 50u);
    EXPECT_FALSE(fx->IsEmitting());
    fx->Clear();
    EXPECT_EQ(fx->ParticleCount(), 0u);
}

class WorldSpaceTest : public UiFixture {};

TEST_F(WorldSpaceTest, HealthBarFacesTheScreenAtItsProjectedPosition) {
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->GetTransform().SetPosition({10, 2, 5});
    // A child of the enemy, so it moves along when the enemy does.
    GameObject* barGo = GameObject::Create("HealthBar", &enemy->GetTransform());
    auto* rt = barGo->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 10});
    auto* canvas = barGo->AddComponent<Canvas>();
    canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    canvas->SetFaceScreen(true);
    // One unit is one pixel, so the size of 100 x 10 carries over to the screen as it is.
    canvas->SetPixelsPerUnit(1.0f);
    // A stand-in camera: x, z -> screen, anything behind (z < 0) is not visible.
    canvas->SetWorldToScreenOverride([](Vector3 w, Vector2& s) {
        if (w.z < 0) return false;
        s = {w.x * 10.0f, w.z * 10.0f};
        return true;
    });
    auto* fill = MakeImage(*barGo, "Fill", {0, 0}, {100, 10}, Color::Red());
    fill->SetImageType(ImageType::Filled);
    fill->SetFillAmount(0.5f);
    RunFrames(1);
    Rect b = DrawnBounds(DrawList());
    // The enemy at x 10 and z 5 projects to (100, 50). The full bar would span 50..150 by 45..55,
    // and half the fill leaves the left 50 pixels.
    EXPECT_NEAR(b.x, 100 - 50, 1e-3f);
    EXPECT_NEAR(b.y, 50 - 5, 1e-3f);
    EXPECT_NEAR(b.width, 50, 1e-3f);
    EXPECT_NEAR(b.height, 10, 1e-3f);

    // A negative z makes the projection return false, and then the whole canvas is left out of the
    // frame.
    enemy->GetTransform().SetPosition({10, 2, -1});
    RunFrames(1);
    EXPECT_TRUE(DrawList().Vertices().empty());
}

TEST_F(WorldSpaceTest, AWorldCanvasProjectsEveryCorner) {
    GameObject* go = GameObject::Create("Sign");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({2, 1});
    auto* canvas = go->AddComponent<Canvas>();
    // HitAt below depends on this: a canvas whose raycaster is not active takes no touches.
    go->AddComponent<GraphicRaycaster>();
    canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    canvas->SetWorldToScreenOverride([](Vector3 w, Vector2& s) {
        s = {500 + w.x * 100, 300 + w.y * 100};
        return true;
    });
    MakeImage(*go, "Panel", {0, 0}, {2, 1});
    RunFrames(1);
    Rect b = DrawnBounds(DrawList());
    // The 2 x 1 sign is centred on the origin, so its corners at x -1 and 1 land on 500 - 100 =
    // 400 and 500 + 100 = 600.
    EXPECT_NEAR(b.x, 400, 1e-3f);
    EXPECT_NEAR(b.width, 200, 1e-3f);
    // Touches are tested against the projected shape: 450 lies within 400..600 and 650 does not.
    EXPECT_EQ(HitAt({450, 300}), "Panel");
    EXPECT_EQ(HitAt({650, 300}), "");
}

}  // namespace
