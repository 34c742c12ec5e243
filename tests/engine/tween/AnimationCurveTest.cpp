/*
 * Checks animation curves from three sides: evaluation between and beyond the keys, editing of the
 * key list, and the JSON form read through the asset database or directly through FieldTraits. The
 * evaluation and error checks are tables of named cases run by one parameterised body each. The
 * loading tests write a small config asset to a temporary folder, point the database at it and
 * look at either the loaded curves or the error text.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonWriter.h"
#include "engine/tween/AnimationCurve.h"
#include "support/EngineFixture.h"

namespace CurveTests {

class CurveConfig : public Engine::Asset {
    ENGINE_OBJECT(CurveConfig, Engine::Asset)
public:
    Engine::AnimationCurve Speed;
    std::vector<Engine::AnimationCurve> Layers;
};

// The names given here are the JSON members that the loading tests write, and "Speed" is also the
// name the error tests look for in the message.
ENGINE_REGISTER(CurveConfig, t) {
    t.Field("Speed", &CurveConfig::Speed);
    t.Field("Layers", &CurveConfig::Layers);
}

}  // namespace CurveTests

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;

struct EvalCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

class CurveEvaluation : public ::testing::TestWithParam<EvalCase> {};

TEST_P(CurveEvaluation, Evaluates) {
    const EvalCase& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
}

// An infinite out-tangent makes the segment a step. Put into the cubic sum it could give no finite
// value, so the step cases expect the earlier value 5 right up to the next key, at 0.99, and 9
// exactly at 1.
const float INF = std::numeric_limits<float>::infinity();
// 0 -> 0 leaving with slope 1, 1 -> 1 flat, 3 -> -1 arriving with slope -2.
const AnimationCurve THREE({{0, 0, 0, 1}, {1, 1, 0, 0}, {3, -1, -2, 0}});

// EaseInOut has flat ends, so from 0 to 1 it follows 3s^2 - 2s^3: at s = 0.25 that is 0.1875 -
// 0.03125 = 0.15625. Linear rises 4 over 2 seconds, which gives 1 at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveEvaluation,
    ::testing::Values(
        EvalCase{"Empty", AnimationCurve(), 0.5f, 0.0f},
        EvalCase{"OneKeyIsConstantBefore", AnimationCurve({{2, 7, 1, 1}}), -10.0f, 7.0f},
        EvalCase{"OneKeyIsConstantAfter", AnimationCurve({{2, 7, 1, 1}}), 10.0f, 7.0f},
        EvalCase{"AtFirstKey", THREE, 0.0f, 0.0f}, EvalCase{"AtMiddleKey", THREE, 1.0f, 1.0f},
        EvalCase{"AtLastKey", THREE, 3.0f, -1.0f},
        // h00*0 + h10*dt*1 + h01*1 + h11*dt*0 at s = 0.5: 0.125 + 0.5
        EvalCase{"BetweenUsesOutAndInTangents", THREE, 0.5f, 0.625f},
        // s = 0.5, dt = 2: 0.5*1 + 0.5*(-1) + (-0.125)*2*(-2) = 0.5
        EvalCase{"SecondSegment", THREE, 2.0f, 0.5f},
        EvalCase{"HoldsTheFirstValueBefore", THREE, -5.0f, 0.0f},
        EvalCase{"HoldsTheLastValueAfter", THREE, 100.0f, -1.0f},
        EvalCase{"LinearIsExact", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        EvalCase{"EaseInOutQuarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        EvalCase{"StepHoldsTheEarlierValue", AnimationCurve({{0, 5, 0, INF}, {1, 9, 0, 0}}), 0.99f, 5.0f},
        EvalCase{"StepReachesTheNextKey", AnimationCurve({{0, 5, 0, INF}, {1, 9, 0, 0}}), 1.0f, 9.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, KeysAreSortedAndAddKeyRefusesATakenTime) {
    AnimationCurve c({{2, 2, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.Keys()[0].time, 0.0f);
    // AddKey returns the index where the key landed: time 1 falls between 0 and 2, so 1. A time
    // already taken gives -1 and leaves the list as it was, hence the length of 3 below.
    EXPECT_EQ(c.AddKey(1.0f, 5.0f), 1);
    EXPECT_EQ(c.AddKey(Keyframe{1.0f, 6.0f, 0, 0}), -1);
    EXPECT_EQ(c.Length(), 3);
    // Smooth tangents: the slope between the neighbours, (2 - 0) / (2 - 0).
    EXPECT_FLOAT_EQ(c.Keys()[1].inTangent, 1.0f);
    EXPECT_FLOAT_EQ(c.Keys()[1].outTangent, 1.0f);
    c.RemoveKey(1);
    EXPECT_EQ(c.Length(), 2);
}

class CurveLoading : public EngineFixture {
protected:
    CurveTests::CurveConfig* Load(const std::string& json, std::string& error) {
        // The process id keeps test processes running side by side from overwriting each other's
        // Curve.json. Tests within one process reuse the folder, each replacing the file.
        auto dir = std::filesystem::temp_directory_path() / ("tarnwick-curves-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "configs");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the database reads it.
        std::ofstream(dir / "configs/Curve.json") << json;
        // Every test loads the same asset path, so assets from an earlier load are dropped before
        // the new root is set.
        Engine::AssetDatabase::UnloadAll();
        Engine::AssetDatabase::SetRoot(dir);
        return static_cast<CurveTests::CurveConfig*>(Engine::AssetDatabase::TryLoadAsset(
            "configs/Curve.json", CurveTests::CurveConfig::StaticType(), error));
    }
    void TearDown() override {
        // The root outlives the fixture, so it goes back to the shared test assets for whatever
        // test runs next in this process.
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
        EngineFixture::TearDown();
    }
};

TEST_F(CurveLoading, EveryKeyFormAndSmoothDefaults) {
    std::string error;
    // Speed mixes the three ways to write a key: an object with named members, a [time, value]
    // pair, and a four-element list with both tangents, where "step" stands for infinity. Layers
    // uses the short form of a curve, a bare list of keys without the "keys" object.
    auto* c = Load(R"({"type": "CurveTests.CurveConfig",
        "Speed": {"keys": [{"time": 0, "value": 1, "outTangent": 0.5},
                           [1, 2],
                           [3, 0, 0, "step"]]},
        "Layers": [[[0, 0], [2, 4]], []]})",
                   error);
    ASSERT_NE(c, nullptr) << error;
    const auto& k = c->Speed.Keys();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0], (Keyframe{0, 1, 0.5f, 0.5f}));  // one tangent given: the other mirrors it
    EXPECT_FLOAT_EQ(k[1].inTangent, -1.0f / 3.0f);  // smooth: (0 - 1) / (3 - 0)
    EXPECT_EQ(k[2].outTangent, INF);
    ASSERT_EQ(c->Layers.size(), 2u);
    EXPECT_NEAR(c->Layers[0].Evaluate(1.0f), 2.0f, 1e-5f);  // two smooth keys: a straight line
    // An empty list is a valid curve without keys, and it evaluates to 0.
    EXPECT_EQ(c->Layers[1].Evaluate(1.0f), 0.0f);
}

struct BadCurve {
    const char* name;
    const char* speed;
    const char* message;
};

// CurveLoading already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CurveErrors : public CurveLoading, public ::testing::WithParamInterface<BadCurve> {};

TEST_P(CurveErrors, FailWithOneMessageNamingTheField) {
    std::string error;
    auto* c =
        Load(std::string(R"({"type": "CurveTests.CurveConfig", "Speed": )") + GetParam().speed + "}", error);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(error.find("Speed"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Key numbers in the messages count from 0, so in [[1, 0], [0, 1]] the second key is the one
// reported, as key 1. Unlike the constructor, which sorts its keys, the reader refuses times that
// fall or repeat.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveErrors,
    ::testing::Values(BadCurve{"NotACurve", "3", "a curve"},
                      BadCurve{"KeysMissing", R"({"points": []})", "unknown curve member"},
                      BadCurve{"TimesGoBack", "[[1, 0], [0, 1]]", "curve key 1: times must increase"},
                      BadCurve{"SameTime", "[[1, 0], [1, 1]]", "curve key 1: times must increase"},
                      BadCurve{"ShortKey", "[[1]]", "curve key 0: expected"},
                      BadCurve{"BadTangent", R"([{"time": 0, "value": 0, "inTangent": "up"}])", "tangent"},
                      BadCurve{"UnknownKeyMember", R"([{"time": 0, "value": 0, "slope": 1}])",
                               "unknown member"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, WrittenAndReadBackUnchanged) {
    // All the tangents differ, so a swapped or mirrored pair would show up. The infinite one
    // matters most: JSON has no number for infinity, so it must survive in another form.
    AnimationCurve original({{0, 1, 0.25f, -0.5f}, {2, 3, INF, 1}});
    Engine::Json json;
    Engine::FieldTraits<AnimationCurve>::Write(original, Engine::JsonWriter(&json));
    Engine::LoadContext context("memory");
    AnimationCurve read;
    ASSERT_TRUE(Engine::FieldTraits<AnimationCurve>::Read(read, Engine::JsonView(&json), context))
        << context.Error();
    EXPECT_EQ(read, original);
}

}  // namespace
