/*
 * Tests a static table of animation curves that is filled from a config asset, either by a startup
 * hook, by an explicit WriteStaticFields or on the first request. A request that finds no table
 * tries to build it again, logs an error if there is still no config, and yields null. The table
 * outlives a single test, so the fixture resets it on both sides of each one. Many checks count
 * log messages, so an added or removed request changes the numbers expected later in the same
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/StartupHooks.h"
#include "engine/tween/AnimationCurve.h"
#include "game/configs/CurvesConfig.h"
#include "game/utilities/Curves.h"
#include "support/EngineFixture.h"

namespace {

using namespace Tarnwick::Utilities::AnimationCurves;

// Has to match the wording that Curves logs, because the tests count messages by this text.
const char* const MISSING_CONFIG =
    "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.";

class CurvesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A table left by an earlier test would hide the missing-config cases.
        Curves::Reset();
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    }
    void TearDown() override {
        Curves::Reset();
        EngineFixture::TearDown();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    // Only loads the asset. Nothing is handed to Curves, which finds the loaded config itself when
    // it next builds its table.
    void LoadAuthored() {
        ASSERT_NE(Engine::AssetDatabase::Load<CurvesConfig>("configs/CurvesConfig.json"), nullptr);
    }
};

TEST_F(CurvesTest, AuthoredPresetsHaveTheirShapesAtKeyPoints) {
    LoadAuthored();
    // Expected ease in-out values follow 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 = 0.15625.
    struct Point {
        CurveType type;
        float t, value;
    };
    // Ease in-out is symmetric and flat at both ends; slow-in starts flat (t²); fast-in starts steep
    // and lands flat (2t − t²). Outside 0..1 the end values hold.
    for (const Point& p : {Point{CurveType::EaseInOut, 0, 0}, Point{CurveType::EaseInOut, 0.25f, 0.15625f},
                           Point{CurveType::EaseInOut, 0.5f, 0.5f},
                           Point{CurveType::EaseInOut, 0.75f, 0.84375f}, Point{CurveType::EaseInOut, 1, 1},
                           Point{CurveType::EaseInOut, 1.5f, 1}, Point{CurveType::EaseInOut, -1, 0},
                           Point{CurveType::SlowIn, 0.5f, 0.25f}, Point{CurveType::SlowIn, 0.1f, 0.01f},
                           Point{CurveType::SlowIn, 1, 1}, Point{CurveType::FastIn, 0.5f, 0.75f},
                           Point{CurveType::FastIn, 0.1f, 0.19f}, Point{CurveType::FastIn, 1, 1}}) {
        // The first request also builds the table, as nothing has built it since the reset.
        const Engine::AnimationCurve* curve = Curves::GetPreset(p.type);
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(curve->Evaluate(p.t), p.value, 1e-5f) << int(p.type) << " at " << p.t;
    }
    // The named accessors must return the same curve objects as GetPreset, not equal copies.
    EXPECT_EQ(Curves::EaseInOut(), Curves::GetPreset(CurveType::EaseInOut));
    EXPECT_EQ(Curves::SlowIn(), Curves::GetPreset(CurveType::SlowIn));
    EXPECT_EQ(Curves::FastIn(), Curves::GetPreset(CurveType::FastIn));
    // Each rises from 0 to 1 without turning back.
    for (const Engine::AnimationCurve* c : {Curves::EaseInOut(), Curves::SlowIn(), Curves::FastIn()})
        for (int i = 0; i < 100; ++i)
            ASSERT_LE(c->Evaluate(i / 100.0f), c->Evaluate((i + 1) / 100.0f) + 1e-6f);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

TEST_F(CurvesTest, TheTableIsBuiltRightAfterTheFirstSceneHasLoaded) {
    LoadAuthored();
    // Loading the config does not build the table by itself; the hook below does.
    EXPECT_FALSE(Curves::IsBuilt());
    Engine::StartupHooks::RunAfterFirstSceneLoad();
    EXPECT_TRUE(Curves::IsBuilt());
    EXPECT_EQ(LogSink().Count(MISSING_CONFIG), 0);
}

TEST_F(CurvesTest, WithoutAConfigItSaysSoAndTriesAgainOnTheNextAsk) {
    Curves::WriteStaticFields();
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, MISSING_CONFIG), 1);
    EXPECT_FALSE(Curves::IsBuilt());
    // This request makes a second attempt to build, so it logs the missing config again and then
    // the missing preset.
    EXPECT_EQ(Curves::EaseInOut(), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, MISSING_CONFIG), 2);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "[Curves]: Preset EaseInOut is not stated in config."),
              1);
    // A caller that animates moves linearly meanwhile.
    EXPECT_EQ(Curves::EvaluateOrLinear(CurveType::FastIn, 0.3f), 0.3f);

    LoadAuthored();
    ASSERT_NE(Curves::EaseInOut(), nullptr) << "found once loaded";
    // The third message came from EvaluateOrLinear; the request after loading succeeded and added
    // none.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, MISSING_CONFIG), 3);
}

TEST_F(CurvesTest, AMissingPresetIsReportedEveryTimeItIsAsked) {
    // A config made in code is found just like a loaded one. The owner keeps it alive for both
    // builds of the table.
    auto owner = std::make_unique<CurvesConfig>();
    CurvesConfig* config = owner.get();
    config->CurvePresets.Set(CurveType::EaseInOut, Engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    Curves::WriteStaticFields();
    ASSERT_TRUE(Curves::IsBuilt());
    EXPECT_NE(Curves::EaseInOut(), nullptr);
    EXPECT_EQ(Curves::FastIn(), nullptr);
    EXPECT_EQ(Curves::FastIn(), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "[Curves]: Preset FastIn is not stated in config."),
              2);
    // Both errors are the FastIn ones, so the config itself was never reported missing.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 2);

    // The table is a copy: later edits of the asset are not seen until it is built again.
    config->CurvePresets.Set(CurveType::FastIn, Engine::AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(Curves::FastIn(), nullptr);
    // An explicit call rebuilds a table that already exists, which a plain request did not do
    // above.
    Curves::WriteStaticFields();
    EXPECT_NE(Curves::FastIn(), nullptr);
}

}  // namespace
