/*
 * Exercises the animator by stepping a real Application in fixed 1/60 s frames and reading back
 * state names, normalized times and fade blends. The first fixture builds its controller in code
 * and covers playback, fades, triggers, speeds, weights and warnings. The second writes JSON files
 * to a temporary folder and checks how they load. Expected values follow from the clip lengths and
 * durations in MakeController, so changing one of those means working through the tests that use
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Fades and clip times advance in whole steps of this size, which is why many checks below allow a
// tolerance.
constexpr float DT = 1.0f / 60.0f;

// Base layer: Idle (1 s), Run (0.8 s, speed from "speed"), Jump (0.5 s, once; entered by the
// "jump" trigger, left at its end), Sweep Fall (2 s, once). Upper layer (weight 0): Rifle Idle,
// Rifle Shot.
std::unique_ptr<AnimatorController> MakeController() {
    auto c = std::make_unique<AnimatorController>();
    c->SetName("Hero");
    c->AddParameter("speed", AnimatorParameterType::Float, 1.0f);
    c->AddParameter("jump", AnimatorParameterType::Trigger);
    c->AddParameter("level", AnimatorParameterType::Int, 2.0f);
    c->AddParameter("armed", AnimatorParameterType::Bool, 1.0f);
    // The base layer is finished before the second AddLayer call, so this reference need not stay
    // valid across it.
    AnimatorLayer& base = c->AddLayer("Base");
    c->AddState(base, "Idle", 1.0f);
    // The value of "speed" scales this state's playback: 1 is normal, 2 is double and a negative
    // value runs backwards.
    c->AddState(base, "Run", 0.8f).speedParameter = "speed";
    c->AddState(base, "Jump", 0.5f, false);
    c->AddState(base, "Sweep Fall", 2.0f, false);
    AnimatorTransition toJump;
    toJump.from = "Idle";
    toJump.to = "Jump";
    toJump.duration = 0.1f;
    toJump.conditions.push_back({"jump", AnimatorConditionMode::If, 0.0f});
    base.transitions.push_back(toJump);
    AnimatorTransition land;
    land.from = "Jump";
    land.to = "Idle";
    land.duration = 0.1f;
    // Normalized time: 1.0 is the end of the 0.5 s Jump clip. The transition has no condition, so
    // reaching that point is enough.
    land.exitTime = 1.0f;
    base.transitions.push_back(land);
    AnimatorLayer& upper = c->AddLayer("Upper", 0.0f);
    c->AddState(upper, "Rifle Idle", 1.0f);
    c->AddState(upper, "Rifle Shot", 0.4f, false);
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(c->Build(error)) << error;
    return c;
}

// Gives each test its own application, controller and hero. The application is a member, so it
// already exists when SetUp creates the hero.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::AddSink(log);
        controller = MakeController();
        hero = GameObject::Create("Hero");
        animator = hero->AddComponent<Animator>();
        animator->SetController(controller.get());
    }
    void TearDown() override { Log::RemoveSink(log); }
    void Run(float seconds) {
        // Rounds to the nearest number of steps; plain truncation would lose a step when the
        // division lands just below a whole number. 0.25 s makes 15 steps.
        for (int i = 0, n = int(std::lround(seconds / DT)); i < n; ++i)
            app.Step(DT);
    }
    // During a fade this is still the state being left; the name changes when the fade ends.
    std::string Current(int layer = 0) const {
        return std::string(animator->GetCurrentAnimatorStateInfo(layer).name);
    }

    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    Application app;
    std::unique_ptr<AnimatorController> controller;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
};

// MakeController names no default state, so each layer is expected to start in the first one added
// to it.
TEST_F(AnimatorTest, StartsInDefaultStatesWithAuthoredParameters) {
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(Current(0), "Idle");
    EXPECT_EQ(Current(1), "Rifle Idle");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);
    EXPECT_EQ(animator->GetInteger("level"), 2);
    EXPECT_TRUE(animator->GetBool("armed"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).nameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
}

struct FadeCase {
    const char* name;
    bool fixedTime;
    float amount;  // seconds, or a fraction of the current clip (Idle: 1 s)
    float expectedSeconds;
};

// Inherits the hero set-up and adds the fade case as the test parameter.
class AnimatorFadeTest : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(AnimatorFadeTest, CrossFadeReachesTheNewStateAfterItsDuration) {
    const FadeCase& c = GetParam();
    // 15 steps bring the 1 s Idle clip to a normalized time of 0.25, the value that the check at
    // half fade compares with.
    Run(0.25f);  // Idle has some time on it
    if (c.fixedTime)
        animator->CrossFadeInFixedTime("Run", c.amount);
    else
        animator->CrossFade("Run", c.amount);

    // The fade is visible at once: the clip being faded to is Run.
    ASSERT_TRUE(animator->IsInTransition(0));
    auto next = animator->GetNextAnimatorClipInfo(0);
    // ASSERT, because the next lines index the first element.
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].clip->Name(), "Run");
    EXPECT_FLOAT_EQ(next[0].clip->Length(), 0.8f);
    EXPECT_EQ(Current(), "Idle");

    // For the 0.25 s case this is seven and a half steps, so the blend is 7/15 or 8/15 depending
    // on rounding; both lie within the 0.05 allowed.
    Run(c.expectedSeconds / 2);
    const AnimatorLayerPose& half = animator->GetLayerPose(0);
    EXPECT_TRUE(half.inTransition);
    EXPECT_NEAR(half.blend, 0.5f, 0.05f);
    EXPECT_GT(half.current.normalizedTime, 0.25f) << "the old state keeps playing during the fade";
    EXPECT_GT(half.next.normalizedTime, 0.0f);

    // Stops two steps short of the end, then goes one past it. For the 0.1 s case: 3 steps, then
    // 1, which is 4 of 6 and still fading; 3 more make 7.
    Run(c.expectedSeconds / 2 - 2 * DT);
    EXPECT_TRUE(animator->IsInTransition(0));
    Run(3 * DT);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Run");
    EXPECT_TRUE(animator->GetNextAnimatorClipInfo(0).empty());
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsValid());
}

// Normalized amounts count against the clip being left: 0.5 of Idle's 1 s is 0.5 s, where 0.5 of
// Run's 0.8 s would be 0.4 s. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Durations, AnimatorFadeTest,
                         ::testing::Values(FadeCase{"FixedQuarterSecond", true, 0.25f, 0.25f},
                                           FadeCase{"FixedHalfSecond", true, 0.5f, 0.5f},
                                           FadeCase{"NormalizedHalfOfIdle", false, 0.5f, 0.5f},
                                           FadeCase{"NormalizedTenthOfIdle", false, 0.1f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// No step runs in this test, so both switches have to take effect inside the call.
TEST_F(AnimatorTest, ZeroDurationFadeAndPlaySwitchAtOnce) {
    animator->CrossFadeInFixedTime("Run", 0.0f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Run");
    // Layer -1 searches for the state, and 0.5 starts it halfway, 1 s into the 2 s clip.
    animator->Play("Sweep Fall", -1, 0.5f);
    EXPECT_EQ(Current(), "Sweep Fall");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, FadeToTheStateAlreadyBeingFadedToKeepsItsProgress) {
    animator->CrossFadeInFixedTime("Run", 0.2f);
    Run(0.1f);
    float blend = animator->GetLayerPose(0).blend;
    animator->CrossFadeInFixedTime("Run", 0.2f);  // called every frame by a view
    EXPECT_FLOAT_EQ(animator->GetLayerPose(0).blend, blend);
    // 0.25 s have passed since the first call, beyond the 0.2 s fade. Had the second call
    // restarted it, only 0.15 s would count and the current state would still be Idle.
    Run(0.15f);
    EXPECT_EQ(Current(), "Run");
}

TEST_F(AnimatorTest, LayerOneFadesIndependentlyOfTheBaseLayer) {
    // The upper layer has weight 0 here, yet its fades and states advance all the same.
    animator->CrossFadeInFixedTime("Rifle Shot", 0.2f, 1);
    EXPECT_TRUE(animator->IsInTransition(1));
    EXPECT_FALSE(animator->IsInTransition(0));
    Run(0.25f);
    EXPECT_EQ(Current(1), "Rifle Shot");
    EXPECT_EQ(Current(0), "Idle");
    // Layer -1 finds the layer that has the state.
    animator->CrossFadeInFixedTime("Rifle Idle", 0.0f);
    EXPECT_EQ(Current(1), "Rifle Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    animator->SetTrigger("jump");
    // One step is needed, since transitions are tested during evaluation.
    app.Step(DT);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Jump");
    Run(0.1f);
    EXPECT_EQ(Current(), "Jump");
    Run(0.5f);  // the clip ends, the exit-time transition lands back in Idle
    // Covers the 0.1 s fade from Jump back to Idle.
    Run(0.15f);
    EXPECT_EQ(Current(), "Idle");
    // A full Idle loop gives a leftover trigger time to fire again.
    Run(1.0f);
    EXPECT_EQ(Current(), "Idle") << "a consumed trigger does not fire again";
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanTakeItOrIsReset) {
    // Run has no outgoing transition, so the trigger stays set for the whole half second and is
    // taken on the first step after the return to Idle.
    animator->Play("Run");
    animator->SetTrigger("jump");
    Run(0.5f);
    EXPECT_EQ(Current(), "Run") << "no transition from Run tests the trigger";
    animator->Play("Idle");
    app.Step(DT);
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Jump");

    // Long enough for the 0.5 s jump and its 0.1 s landing fade, so the second half starts from a
    // settled Idle.
    Run(1.0f);
    animator->SetTrigger("jump");
    // Reset before any step has seen the trigger, so nothing may fire.
    animator->ResetTrigger("jump");
    Run(0.5f);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, NegativeSpeedParameterPlaysTheRunBackwards) {
    // Halfway is 0.4 s into the clip, so 0.4 s of backward play ends at its start.
    animator->Play("Run", 0, 0.5f);
    animator->SetFloat(Animator::StringToHash("speed"), -1.0f);
    Run(0.4f);  // half the 0.8 s clip
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.0f, 0.03f);
    EXPECT_LT(info.speed, 0.0f);
    animator->SetFloat("speed", 2.0f);
    // 0.4 s at double speed covers 0.8 s, one whole clip. The time reads about 1 and not 0,
    // because a looping state doesn't wrap its normalized time.
    Run(0.4f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.05f);
}

TEST_F(AnimatorTest, NegativeAnimatorSpeedPlaysAOnceClipFromItsEnd) {
    // Set before Play, which then picks the clip's end as the starting point.
    animator->SetSpeed(-1.0f);
    animator->Play("Sweep Fall");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    Run(1.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    // From 0.5, two more seconds of the 2 s clip would lead to -0.5; the once clip stops at
    // exactly 0.
    Run(2.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "held at its start";
}

TEST_F(AnimatorTest, LoopingTimeCountsLoopsAndOnceClipsHoldTheirEnd) {
    // Idle lasts 1 s, so 2.5 s read as two full loops and a half.
    Run(2.5f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 0.02f);
    animator->Play("Sweep Fall");
    // 3 s of a 2 s clip would be 1.5, but a once clip stays at 1.
    Run(3.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndBaseLayerIsFull) {
    animator->SetLayerWeight(1, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerPose(1).weight, 0.5f);
    animator->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
    animator->SetLayerWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    // There is no such layer; the call changes nothing that is checked here and leaves one
    // warning.
    animator->SetLayerWeight(7, 1.0f);
    EXPECT_EQ(log->Count(LogLevel::Warning, "layer 7"), 1);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesStatesAndFades) {
    animator->CrossFadeInFixedTime("Run", 0.2f);
    Run(0.1f);
    // Copied by value, so the later steps can't change what the frozen pose is compared with.
    AnimatorLayerPose before = animator->GetLayerPose(0);
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    AnimatorLayerPose frozen = animator->GetLayerPose(0);
    // The time scale is global state, so it is put back before the checks.
    Time::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(frozen.blend, before.blend);
    EXPECT_FLOAT_EQ(frozen.current.normalizedTime, before.current.normalizedTime);
    EXPECT_TRUE(frozen.inTransition);
}

TEST_F(AnimatorTest, UnknownStatesAndParametersWarnOnceAndChangeNothing) {
    // Three rounds against an expected count of one show that each warning is given once, not per
    // call.
    for (int i = 0; i < 3; ++i) {
        animator->CrossFadeInFixedTime("Moonwalk", 0.1f);
        animator->SetFloat("nope", 1.0f);
        // Differs from the authored 2, so the check on "level" below would notice a write.
        animator->SetFloat("level", 1.0f);  // an int parameter
    }
    EXPECT_EQ(log->Count(LogLevel::Warning, "\"Moonwalk\" not found"), 1);
    EXPECT_EQ(log->Count(LogLevel::Warning, "does not exist"), 1);
    EXPECT_EQ(log->Count(LogLevel::Warning, "\"level\" is of another type"), 1);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetInteger("level"), 2);
    // An explicit layer limits the search to that layer, unlike -1.
    animator->Play("Rifle Shot", 0);  // exists, but on layer 1 only
    EXPECT_EQ(Current(0), "Idle");
}

TEST_F(AnimatorTest, ReenablingStartsAgainFromDefaults) {
    animator->Play("Run");
    animator->SetFloat("speed", 3.0f);
    hero->SetActive(false);
    Run(0.1f);
    hero->SetActive(true);
    // Checked without a step after enabling: the reset belongs to the enable itself.
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);
}

TEST_F(AnimatorTest, DestroyedAnimatorIsDroppedFromEvaluation) {
    Object::Destroy(hero);
    Run(0.1f);  // must not touch freed memory (run under the sanitizers)
    // A second animator on the same controller shows that evaluation goes on after the first is
    // gone: 0.5 s of the 1 s Idle gives 0.5.
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Animator>();
    second->SetController(controller.get());
    Run(0.5f);
    EXPECT_NEAR(second->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
}

// Authored controllers: clips inline or by asset, state names defaulting to clip names.
class AnimatorControllerAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("anim_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "animations");
        // Drops assets loaded by earlier tests, since the same relative paths come back with other
        // contents.
        AssetDatabase::UnloadAll();
        AssetDatabase::SetRoot(root);
        Log::AddSink(log);
    }
    void TearDown() override {
        Log::RemoveSink(log);
        AssetDatabase::UnloadAll();
        std::filesystem::remove_all(root);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // load reads it. The folder must exist already; SetUp creates "animations".
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    std::filesystem::path root;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    Application app;
};

TEST_F(AnimatorControllerAssetTest, LoadsLayersStatesClipsAndParameters) {
    Write("animations/Run.json",
          R"({"type": "Engine.AnimationClip", "clipName": "Run_Rifle", "length": 0.6})");
    // The first two states have no name of their own. The second takes "Run_Rifle" from the
    // clipName inside Run.json, not from the file's name, and defaultState refers to it by that
    // name.
    Write("animations/Hero.json", R"({"type": "Engine.AnimatorController",
        "parameters": [{"name": "speed", "type": "Float", "defaultValue": 1}],
        "layers": [{"name": "Base", "defaultState": "Run_Rifle", "states": [
            {"clip": {"name": "Idle_Rifle", "length": 1.5}},
            {"clip": {"asset": "animations/Run.json"}, "speedParameter": "speed"},
            {"name": "Die", "clip": {"name": "Sweep Fall", "length": 2, "looping": false}}]}]})");
    auto* c = AssetDatabase::Load<AnimatorController>("animations/Hero.json");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->LayerCount(), 1);
    const auto& states = c->Layers()[0].states;
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].name, "Idle_Rifle");
    EXPECT_EQ(states[1].name, "Run_Rifle");
    EXPECT_FLOAT_EQ(states[1].Length(), 0.6f);
    EXPECT_EQ(states[2].name, "Die");
    EXPECT_FALSE(states[2].Clip()->IsLooping());
    auto clips = c->AnimationClips();
    ASSERT_EQ(clips.size(), 3u);
    // Clips keep their own names: the state is "Die" while its clip is "Sweep Fall".
    EXPECT_EQ(clips[2]->Name(), "Sweep Fall");

    auto* animator = GameObject::Create("Hero")->AddComponent<Animator>();
    animator->SetController(c);
    // The default state is the second in the list, which shows that defaultState overrides the
    // order.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).clipName, "Run_Rifle");
    animator->SetFloat("speed", -1.0f);
    // The new speed shows in the state info without a step.
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).speed, 0.0f);
}

// Each case is well-formed JSON with an authoring mistake, paired with a piece of text that the
// error must contain.
TEST_F(AnimatorControllerAssetTest, AuthoringErrorsFailTheLoadWithOneMessage) {
    struct Case {
        const char* json;
        const char* fragment;
    } cases[] = {
        {R"({"type": "Engine.AnimatorController", "layers": [{"name": "Base", "defaultState": "Nope",
             "states": [{"clip": {"name": "Idle", "length": 1}}]}]})",
         "default state \"Nope\""},
        {R"({"type": "Engine.AnimatorController", "layers": [{"name": "Base",
             "states": [{"clip": {"name": "Idle", "length": 1}, "speedParameter": "speed"}]}]})",
         "speed parameter \"speed\""},
        {R"({"type": "Engine.AnimatorController", "layers": [{"name": "Base", "states": [{"clip": {"name": "Idle"},
             "colour": 3}]}]})",
         "field 'layers.states.colour': unknown field"},
        {R"({"type": "Engine.AnimatorController", "layers": [{"name": "Base", "states": [
             {"clip": {"name": "Idle", "length": 1}}, {"clip": {"name": "Idle", "length": 2}}]}]})",
         "declared twice"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, so an earlier case's file is never the one loaded.
        std::string path = "animations/Bad" + std::to_string(i++) + ".json";
        Write(path, c.json);
        // Cleared after writing, so the two counts below belong to this load only.
        log->Clear();
        EXPECT_EQ(AssetDatabase::Load<AnimatorController>(path), nullptr) << c.json;
        EXPECT_EQ(log->Count(LogLevel::Error), 1) << c.json;
        EXPECT_EQ(log->Count(c.fragment), 1) << c.fragment;
    }
}

}  // namespace
