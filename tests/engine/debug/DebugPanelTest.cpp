/*
 * Checks the developer panel from its option list down to ImGui drawing. The option values live in
 * a plain owner struct, and a container reaches them through getters, setters and actions;
 * DebugPanel lists, edits and presses them by container and option name. Refused edits and failing
 * actions show as a false return and a log entry, which the tests count in the log sink. Other
 * tests cover the F1 key, the three-finger tap, the tap recogniser fed with explicit times, and
 * the drawer with and without a window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/debug/DebugPanel.h"
#include "engine/debug/DebugPanelGesture.h"
#include "engine/debug/ImGuiDebugPanelDrawer.h"
#include "engine/debug/OptionContainer.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// A stand-in for the game's developer options: values kept by an owner, a clamping setter, a
// read-only value and buttons.
struct TestOptions {
    int money = 10;
    float speed = 1.5f;
    bool god = false;
    std::string name = "hero";
    int presses = 0;
    std::shared_ptr<OptionContainer> container = std::make_shared<OptionContainer>("Developer");

    // The callbacks capture this, so the struct must outlive every call made through the
    // container. A copy would share the container, whose callbacks would still read and write the
    // original.
    TestOptions() {
        // The clamp is in the owner's setter: an edit of -50 stores 0.
        container->AddInt(
            "CurrentMoney", [this] { return money; }, [this](int v) { money = std::max(v, 0); });
        container->AddFloat(
            "Speed", [this] { return speed; }, [this](float v) { speed = v; });
        container->AddBool(
            "GodMode", [this] { return god; }, [this](bool v) { god = v; });
        container->AddText(
            "Name", [this] { return name; }, [this](std::string v) { name = std::move(v); });
        // Without a setter the option is listed as read-only and edits to it are refused.
        container->AddInt("Frames", [] { return 42; });
        container->AddAction("WinRound", [this] { ++presses; });
        // Throws so that a test can check the exception stops at the panel.
        container->AddAction("Broken", [] { throw std::runtime_error("no round"); });
    }
};

// GoogleTest builds a new fixture object for each test, so the option values start from their
// defaults every time.
class DebugPanelTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base set-up must run first: the panel's state belongs to the application the fixture
        // sets up, so the container has to be added after it.
        EngineFixture::SetUp();
        DebugPanel::AddOptionContainer(options.container);
    }
    TestOptions options;
};

TEST_F(DebugPanelTest, ListsValuesAndActionsInDeclarationOrder) {
    auto entries = DebugPanel::List();
    struct Expected {
        const char* name;
        OptionKind kind;
        const char* value;
        bool readOnly;
    } expected[] = {
        {"CurrentMoney", OptionKind::Int, "10", false}, {"Speed", OptionKind::Float, "1.5", false},
        {"GodMode", OptionKind::Bool, "false", false},  {"Name", OptionKind::Text, "hero", false},
        {"Frames", OptionKind::Int, "42", true},        {"WinRound", OptionKind::Action, "", false},
        {"Broken", OptionKind::Action, "", false},
    };
    // This must be an ASSERT: the loop runs over the entries but also indexes expected, and would
    // read past the array if there were more entries than rows.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].container, "Developer");
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(entries[i].value, expected[i].value) << expected[i].name;
        EXPECT_EQ(entries[i].readOnly, expected[i].readOnly) << expected[i].name;
    }
    options.money = 77;
    EXPECT_EQ(DebugPanel::List()[0].value, "77") << "values are read live from the owner";
}

TEST_F(DebugPanelTest, EditsGoThroughTheOwnersSettersAndNotify) {
    std::vector<std::string> changed;
    Disposable subscription =
        options.container->PropertyChanged().Subscribe([&](const std::string& p) { changed.push_back(p); });
    // This edit passes a typed integer. The ones below pass text, which is parsed by the kind of
    // the option, so "2.25" becomes a float and "true" a boolean.
    EXPECT_TRUE(DebugPanel::SetValue("Developer", "CurrentMoney", -50));
    EXPECT_EQ(options.money, 0) << "the owner's clamp applies";
    EXPECT_TRUE(DebugPanel::SetValueText("Developer", "Speed", "2.25"));
    EXPECT_FLOAT_EQ(options.speed, 2.25f);
    EXPECT_TRUE(DebugPanel::SetValueText("Developer", "GodMode", "true"));
    EXPECT_TRUE(options.god);
    EXPECT_TRUE(DebugPanel::SetValueText("Developer", "Name", "ace"));
    EXPECT_EQ(options.name, "ace");
    // Each successful edit notifies once, in order, and the clamped edit counts too.
    EXPECT_EQ(changed, (std::vector<std::string>{"CurrentMoney", "Speed", "GodMode", "Name"}));
}

// One edit that must be refused: name labels the test case, and warning is the text to look for in
// the log.
struct BadEdit {
    const char* name;
    const char* option;
    const char* text;
    const char* warning;
};

class DebugPanelBadEditTest : public DebugPanelTest, public ::testing::WithParamInterface<BadEdit> {};

TEST_P(DebugPanelBadEditTest, IsRefusedWithAWarningAndChangesNothing) {
    const BadEdit& c = GetParam();
    EXPECT_FALSE(DebugPanel::SetValueText("Developer", c.option, c.text));
    EXPECT_EQ(LogSink().Count(LogLevel::Warning, c.warning), 1);
    // These are the defaults of TestOptions, so a partial write, such as 12 taken from "12abc",
    // would show here.
    EXPECT_EQ(options.money, 10);
    EXPECT_FLOAT_EQ(options.speed, 1.5f);
    EXPECT_FALSE(options.god);
}

// Trailing letters, an empty text and a number too large for a 32-bit int all fail as integers.
// "inf" is refused for not being finite, and "yes" because it isn't an accepted boolean word.
// Frames has no setter and WinRound is an action, so neither can be written.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugPanelBadEditTest,
    ::testing::Values(BadEdit{"NotANumber", "CurrentMoney", "12abc", "is not an integer"},
                      BadEdit{"Empty", "CurrentMoney", "", "is not an integer"},
                      BadEdit{"Overflow", "CurrentMoney", "99999999999", "is not an integer"},
                      BadEdit{"NotFinite", "Speed", "inf", "is not a number"},
                      BadEdit{"NotABool", "GodMode", "yes", "is not a boolean"},
                      BadEdit{"ReadOnly", "Frames", "3", "can't be written"},
                      BadEdit{"Action", "WinRound", "1", "can't be written"},
                      BadEdit{"Unknown", "Nope", "1", "no option"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugPanelTest, WrongKindOfValueIsRefused) {
    // The text "5" would be a valid integer for SetValueText, but SetValue doesn't convert between
    // types.
    EXPECT_FALSE(DebugPanel::SetValue("Developer", "CurrentMoney", std::string("5")));
    EXPECT_EQ(LogSink().Count(LogLevel::Warning, "takes an integer"), 1);
    EXPECT_EQ(options.money, 10);
}

TEST_F(DebugPanelTest, ButtonsCallActionsAndAFailingOneIsLoggedOnly) {
    EXPECT_TRUE(DebugPanel::Press("Developer", "WinRound"));
    EXPECT_EQ(options.presses, 1);
    // Press catches the exception, logs it as an error and returns false.
    EXPECT_FALSE(DebugPanel::Press("Developer", "Broken"));
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "no round"), 1);
    // Only actions can be pressed; a value option returns false.
    EXPECT_FALSE(DebugPanel::Press("Developer", "CurrentMoney"));
    EXPECT_TRUE(DebugPanel::Press("Developer", "WinRound")) << "the panel goes on working";
    EXPECT_EQ(options.presses, 2);
}

TEST_F(DebugPanelTest, DuplicateOptionNamesKeepTheFirst) {
    // The second getter would return -1. The list still has 7 entries and shows 10, so the first
    // declaration stays in use.
    options.container->AddInt("CurrentMoney", [] { return -1; });
    EXPECT_EQ(LogSink().Count(LogLevel::Error, "declared twice"), 1);
    EXPECT_EQ(DebugPanel::List().size(), 7u);
    EXPECT_EQ(DebugPanel::List()[0].value, "10");
}

TEST_F(DebugPanelTest, AContainerAddedTwiceIsListedOnceAndCanBeRemoved) {
    // SetUp has already added this container, so this is the second time.
    DebugPanel::AddOptionContainer(options.container);
    EXPECT_EQ(DebugPanel::Containers().size(), 1u);
    DebugPanel::RemoveOptionContainer(*options.container);
    EXPECT_TRUE(DebugPanel::List().empty());
}

TEST_F(DebugPanelTest, ShowsOnlyOnceInitializedAndTogglesWithF1) {
    // Press and release go into separate frames, so the key is up again before the next press and
    // each call toggles at most once.
    auto pressF1 = [&] {
        Input::QueueKey(KeyCode::F1, true);
        RunFrames(1);
        Input::QueueKey(KeyCode::F1, false);
        RunFrames(1);
    };
    // Before Initialize neither the key nor SetVisible shows the panel.
    pressF1();
    DebugPanel::SetVisible(true);
    EXPECT_FALSE(DebugPanel::IsVisible()) << "registered before initialization, not shown yet";
    DebugPanel::Initialize();
    EXPECT_EQ(DebugPanel::List().size(), 7u) << "the early container is there";
    pressF1();
    EXPECT_TRUE(DebugPanel::IsVisible());
    Input::QueueKey(KeyCode::F2, true);
    RunFrames(2);
    EXPECT_TRUE(DebugPanel::IsVisible());
    pressF1();
    EXPECT_FALSE(DebugPanel::IsVisible());
}

TEST_F(DebugPanelTest, ThreeFingerTapToggles) {
    DebugPanel::Initialize();
    // All fingers go down together and lift together, with framesHeld setting how long they stay.
    // The two frames at the end let the lifted touches show their last phase and leave the list
    // before the next tap.
    auto tap = [&](int fingers, int framesHeld) {
        for (int f = 1; f <= fingers; ++f)
            Input::QueuePress(f, {100.0f * float(f), 100});
        RunFrames(framesHeld);
        for (int f = 1; f <= fingers; ++f)
            Input::QueueRelease(f);
        RunFrames(2);
    };
    tap(3, 5);
    EXPECT_TRUE(DebugPanel::IsVisible());
    tap(2, 5);
    tap(4, 5);
    EXPECT_TRUE(DebugPanel::IsVisible()) << "only three fingers toggle";
    tap(3, 60);
    EXPECT_TRUE(DebugPanel::IsVisible()) << "a one-second hold is not a tap";
    tap(3, 5);
    EXPECT_FALSE(DebugPanel::IsVisible());
}

TEST_F(DebugPanelTest, EachApplicationHasItsOwnPanel) {
    DebugPanel::Initialize();
    // Called by hand to change applications within one test. GoogleTest calls TearDown once more
    // at the end, which pairs with the SetUp below.
    TearDown();
    SetUp();  // adds the container again
    EXPECT_FALSE(DebugPanel::IsInitialized());
    EXPECT_EQ(DebugPanel::Containers().size(), 1u);
}

// One sequence of finger events with times in seconds, in ascending order. tap tells whether the
// sequence must report one tap or none.
struct GestureCase {
    const char* name;
    std::vector<std::pair<char, double>> steps;  // 'd' down / 'u' up at a time
    bool tap;
};

class DebugPanelGestureTest : public ::testing::TestWithParam<GestureCase> {};

TEST_P(DebugPanelGestureTest, RecognisesOnlyAQuickThreeFingerTap) {
    // The recogniser gets its times as arguments, so no application or frames are needed. FingerUp
    // reports the tap, and summing the reports also catches one that is given twice.
    DebugPanelGesture g;
    int taps = 0;
    for (auto [kind, time] : GetParam().steps) {
        if (kind == 'd')
            g.FingerDown(time);
        else
            taps += g.FingerUp(time) ? 1 : 0;
    }
    EXPECT_EQ(taps, GetParam().tap ? 1 : 0);
}

// ThreeQuick takes 0.3 s from first touch to last lift and counts; ThreeSlow takes 0.6 s and
// doesn't. StrayLifts has lifts without touches, and OneThenThree shows that an earlier single
// finger leaves nothing behind that would spoil the next tap.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugPanelGestureTest,
    ::testing::Values(
        GestureCase{
            "ThreeQuick", {{'d', 0}, {'d', 0.05}, {'d', 0.1}, {'u', 0.2}, {'u', 0.25}, {'u', 0.3}}, true},
        GestureCase{
            "ThreeSlow", {{'d', 0}, {'d', 0.05}, {'d', 0.1}, {'u', 0.4}, {'u', 0.5}, {'u', 0.6}}, false},
        GestureCase{"Two", {{'d', 0}, {'d', 0.05}, {'u', 0.1}, {'u', 0.15}}, false},
        GestureCase{"Four",
                    {{'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'u', 0.1}, {'u', 0.1}, {'u', 0.1}, {'u', 0.1}},
                    false},
        GestureCase{"StrayLifts", {{'u', 0}, {'u', 0}, {'u', 0}}, false},
        GestureCase{"OneThenThree",
                    {{'d', 0}, {'u', 0.05}, {'d', 1}, {'d', 1}, {'d', 1}, {'u', 1.1}, {'u', 1.1}, {'u', 1.1}},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// ImGui without a window builds the panel's draw lists, one widget per option.
TEST_F(DebugPanelTest, ImGuiDrawerBuildsAWidgetPerOptionWithoutAWindow) {
    ImGuiDebugPanelDrawer drawer(800, 600);
    drawer.Draw();
    drawer.Draw();
    // Still 7 after two draws, so the count covers the last draw alone and doesn't add up.
    EXPECT_EQ(drawer.LastWidgetCount(), 7);
    EXPECT_GT(drawer.LastVertexCount(), 0);
    EXPECT_EQ(LogSink().Count(LogLevel::Error), 0);
    EXPECT_EQ(options.presses, 0) << "drawing presses nothing";
}

}  // namespace

namespace {

// The real path: SDL's offscreen video driver with a GL context (EGL), ImGui's SDL and GL backends.
// SDL video and its GL library stay loaded for the rest of the process: unloading the GL driver
// would leave its allocations unreachable, and the leak checker would report them.
TEST_F(DebugPanelTest, ImGuiDrawerRendersIntoAnOffscreenGlWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The static loads the library once per process and keeps the result if the test is repeated.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) GTEST_SKIP() << "no GL library here: " << SDL_GetError();
    // The attributes apply only to windows and contexts created afterwards. Version 3.3 core
    // matches the "#version 330 core" shader line given to the drawer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("panel", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // The window can exist even though its context failed, so it is destroyed before the test
        // is skipped.
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "no GL context here: " << SDL_GetError();
    }
    {
        // The inner scope destroys the drawer before the context and window are deleted below,
        // because the GL backend needs a live context to release its resources.
        ImGuiDebugPanelDrawer drawer(window, context, "#version 330 core");
        DebugPanel::Initialize();
        DebugPanel::SetVisible(true);
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        // The event goes straight to the drawer, not through SDL's queue.
        drawer.ProcessEvent(&click);
        drawer.Draw();
        drawer.Draw();
        EXPECT_EQ(drawer.LastWidgetCount(), 7);
        EXPECT_GT(drawer.LastVertexCount(), 0);
    }
    // Checked after the drawer is gone, so errors logged while it shuts down count too.
    EXPECT_EQ(LogSink().Count(LogLevel::Error), 0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

}  // namespace
