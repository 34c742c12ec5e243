/*
 * Loads deliberately broken assets and checks both what is logged and what value ends up in the
 * object. For numbers the loader is expected to carry on: it moves the value to the nearest limit
 * and logs one error, which the table-driven test compares in full. An undefined enumeration value
 * instead refuses the whole asset. Project settings follow the numeric rule, and their test has to
 * switch the asset root and put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettings.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/DynamicDifficultyConfig.h"
#include "game/configs/LevelsConfig.h"
#include "game/configs/WeaponStatsPreset.h"
#include "support/EngineFixture.h"

namespace {

using Engine::AssetDatabase;
using namespace Tarnwick::Configs;

struct OutOfRange {
    const char* file;  // under tests/assets/bad/configs/
    // Expected messages in the order they are logged, without the leading path.
    std::vector<std::string> errors;
    // Takes the base Object so that one table can hold different config types; each check casts to
    // the type its file contains.
    std::function<void(Engine::Object&)> check;  // the values the asset loads with
    // GoogleTest finds this overload and prints the file name in place of the raw bytes of the
    // struct.
    friend void PrintTo(const OutOfRange& c, std::ostream* os) { *os << c.file; }
};

// The parameter interface is mixed in separately because the engine fixture already supplies the
// test base class.
class ConfigRanges : public EngineFixture, public ::testing::WithParamInterface<OutOfRange> {};

// Counts, sizes, intervals and durations outside their range load as the nearest sound value,
// each with one error naming the file, the field, the value and the range.
TEST_P(ConfigRanges, AreReportedAndReplacedByTheNearestSoundValue) {
    const OutOfRange& c = GetParam();
    std::string path = std::string("bad/configs/") + c.file;
    // Asking for the base asset type lets a single test body load every kind of config in the
    // table.
    Engine::Object* asset = AssetDatabase::LoadAsset(path, Engine::Asset::StaticType());
    ASSERT_NE(asset, nullptr);
    std::vector<std::string> errors;
    // A message reads as the path, a colon, a space and then the text, so skipping the path's
    // length plus 2 leaves what the table lists.
    for (auto& r : LogSink().Records())
        if (r.level == Engine::LogLevel::Error) errors.push_back(r.text.substr(path.size() + 2));
    // Comparing whole lists makes an extra, missing or reordered error fail, not just a wrong
    // text.
    EXPECT_EQ(errors, c.errors);
    c.check(*asset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigRanges,
    ::testing::Values(
        OutOfRange{"CoreHuge.json",
                   {"field 'MaxMergeHeroesOnField': value 2147483647 is outside 1..64; using 64",
                    "field 'HeroesInSquadMinMax': value 1000000 is outside 0..64; using 64",
                    "field 'BaseSpawnChargeCooldown': value -1 is outside 0.1..86400; using 0.1",
                    "field 'EnemySpawnInterval': value 0 is outside 0.01..3600; using 0.01",
                    "field 'EnemySpawnClusterSize': value 1.5 is outside 0..1; using 1"},
                   [](Engine::Object& o) {
                       auto& core = static_cast<CoreConfig&>(o);
                       EXPECT_EQ(core.MaxMergeHeroesOnField, 64);
                       // Only the second component was out of range, so the first keeps its 1. The
                       // message names the field but not the component.
                       EXPECT_EQ(core.HeroesInSquadMinMax, Ambrel::Utilities::Int2(1, 64));
                       EXPECT_FLOAT_EQ(core.BaseSpawnChargeCooldown, 0.1f);
                       EXPECT_FLOAT_EQ(core.EnemySpawnInterval.x, 0.01f);
                       // 0.5 lies within 0.01..3600 and stays, although the other half of the pair
                       // was replaced.
                       EXPECT_FLOAT_EQ(core.EnemySpawnInterval.y, 0.5f);
                       EXPECT_FLOAT_EQ(core.EnemySpawnClusterSize, 1.0f);
                   }},
        OutOfRange{"WeaponZero.json",
                   {"field 'FireInterval': value 0 is outside 0.02..60; using 0.02",
                    "field 'BulletsCount': value -1 is outside 1..64; using 1",
                    "field 'BulletsVelocity': value 1e+308 is outside 0.1..1000; using 1000"},
                   [](Engine::Object& o) {
                       auto& w = static_cast<WeaponStatsPreset&>(o);
                       EXPECT_FLOAT_EQ(w.FireInterval, 0.02f);
                       EXPECT_EQ(w.BulletsCount, 1);
                       // 1e+308 fits a double but not a float, yet the result must be the finite
                       // upper limit and not infinity.
                       EXPECT_FLOAT_EQ(w.BulletsVelocity, 1000.0f);
                   }},
        OutOfRange{"LevelsNegative.json",
                   {"field 'DefaultRoundReward': value -5 is outside 0..1000000000; using 0",
                    "field 'MaxRoundReward': value 1000000000000 is outside 0..1000000000; using 1000000000"},
                   [](Engine::Object& o) {
                       auto& l = static_cast<LevelsConfig&>(o);
                       EXPECT_EQ(l.DefaultRoundReward, 0);
                       // The authored 1000000000000 does not fit 32 bits; the message must still
                       // quote it in full, and the limit itself fits an int.
                       EXPECT_EQ(l.MaxRoundReward, 1000000000);
                   }},
        OutOfRange{"DifficultyZero.json",
                   {"field 'WinsInARowToIncreaseDifficulty': value 0 is outside 1..1000; using 1",
                    "field 'MatchesCoundStartAfter': value -3 is outside 0..1000000; using 0"},
                   [](Engine::Object& o) {
                       auto& d = static_cast<DynamicDifficultyConfig&>(o);
                       // The lower limits differ: a win streak needs at least 1, while the match
                       // count below may be 0.
                       EXPECT_EQ(d.WinsInARowToIncreaseDifficulty, 1);
                       EXPECT_EQ(d.MatchesCoundStartAfter, 0);
                   }}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so CoreHuge.json becomes
        // CoreHuge.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// An enumeration takes its names and defined values only; anything else refuses the asset.
TEST_F(EngineFixture, AnUndefinedPassthroughTypeRefusesTheWeapon) {
    // There is no nearest value for an enumeration, so the caller gets null and the error lists
    // the accepted names with their numbers.
    EXPECT_EQ(AssetDatabase::Load<WeaponStatsPreset>("bad/configs/WeaponPassthrough.json"), nullptr);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "bad/configs/WeaponPassthrough.json: field 'PassthroughType': value 99 is none of "
                        "StopOnFirst (0), PassThrough (1), ByDamage (2)"),
        1);
}

// The start-up settings take the same ranges: a frame rate of -1 and a fixed step of 0 become the nearest
// sound values.
TEST_F(EngineFixture, StartUpSettingsOutOfRangeAreReplaced) {
    // The root is shared by all loading, so it is pointed at the broken project only for this one
    // call and restored before anything is checked.
    AssetDatabase::SetRoot(std::string(TARNWICK_TEST_ASSETS_DIR) + "/bad/project");
    Engine::ProjectSettings settings;
    std::string error;
    // Out-of-range values are not a failed load: the call still returns true and the replacements
    // show up in the settings and the log.
    EXPECT_TRUE(Engine::ProjectSettings::Load(settings, error)) << error;
    AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    EXPECT_EQ(settings.targetFrameRate, 10);
    EXPECT_FLOAT_EQ(settings.fixedDeltaTime, 0.001f);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "project.json: field 'targetFrameRate': value -1 is outside 10..1000; using 10"),
        1);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "project.json: field 'fixedDeltaTime': value 0 is outside 0.001..0.1; using 0.001"),
        1);
}

}  // namespace
