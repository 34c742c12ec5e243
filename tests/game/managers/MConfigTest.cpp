/*
 * Checks which configuration faults keep the manager from registering and which are only logged.
 * Each test places MConfig, with chosen asset references left out or with values changed
 * beforehand, and then reads the outcome from the registry and from the error records in the log.
 * A missing asset leaves it unregistered, so a waiting caller ends up with null; an unusable
 * number is reported while registration goes on.
 */
#include "game/managers/MConfig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/storage/JsonSerializer.h"
#include "framework/core/Managers.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/LevelsConfig.h"
#include "support/ConfigManagers.h"
#include "support/DataFolderFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::ManagersCore::ManagersContainer;
using Tarnwick::AppManagers::MConfig;

// Part of the logged text, markup included, so the expected messages must carry it because whole
// strings are compared.
constexpr const char* PREFIX = "<b>[MConfig]:</b> ";

using GameTests::ConfigReferences;

class MConfigTest : public DataFolderFixture {
protected:
    // The entries of missing are field names such as "_levelsConfig", matched against the field of
    // each ConfigReferences() entry.
    MConfig* Place(const std::vector<std::string>& missing = {}) { return GameTests::PlaceMConfig(missing); }
    // Returns the texts in the order they were logged, which lets a test check the sequence as
    // well as the contents. The cast is there to reach LogSink() from a const method, and the
    // records are only read.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (auto& r : const_cast<MConfigTest*>(this)->LogSink().Records())
            if (r.level == Engine::LogLevel::Error) texts.push_back(r.text);
        return texts;
    }
};

TEST_F(MConfigTest, CompleteConfigurationRegistersWithAPreparedProgression) {
    MConfig* config = Place();
    EXPECT_EQ(Managers::Resolve<MConfig>(), config);
    ASSERT_NE(config->HeroProgression(), nullptr);
    EXPECT_EQ(config->HeroProgression()->LevelCount(), 15);
    EXPECT_NE(config->Dev(), nullptr);
    EXPECT_NE(config->Core(), nullptr);
    EXPECT_NE(config->Camera(), nullptr);
    EXPECT_NE(config->Levels(), nullptr);
    // Success also means silence: a single error record would fail this.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

struct MissingCase {
    const char* name;
    std::vector<std::string> missing;
};
// GoogleTest finds this overload by argument type and prints the case name in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MConfigMissing : public MConfigTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MConfigMissing, EachMissingAssetIsReportedThenRegistrationIsGivenUp) {
    Place(GetParam().missing);
    // Built in the order of ConfigReferences(), not in the order of the case, because the log is
    // compared as a sequence. "OnlyLevels" expects two lines: its own message and the closing one.
    std::vector<std::string> expected;
    for (auto& ref : ConfigReferences())
        for (auto& m : GetParam().missing)
            if (m == ref.field) expected.push_back(std::string(PREFIX) + ref.missingMessage);
    expected.push_back(std::string(PREFIX) + "Couldn't initialize due to errors");
    EXPECT_EQ(Errors(), expected);
    EXPECT_EQ(Managers::Resolve<MConfig>(), nullptr);

    // Whoever waits for it gives up at the registry's time limit.
    bool done = false;
    // Starts as a non-null marker that is never dereferenced, so the null found at the end must
    // have been assigned by the coroutine.
    MConfig* resolved = reinterpret_cast<MConfig*>(1);
    auto wait = [&]() -> Engine::Task<void> {
        resolved = co_await Managers::ResolveAsync<MConfig>();
        done = true;
    };
    Engine::Task<void> waiting = wait();  // the lambda outlives its coroutine
    RunFrames(3);
    EXPECT_FALSE(done);
    // The limit runs on real time, which the three frames above did not use up. One second beyond
    // it ends the wait, and the next frames let the coroutine resume.
    AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 1.0);
    RunFrames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(resolved, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MConfigMissing,
                         ::testing::Values(MissingCase{"OnlyLevels", {"_levelsConfig"}},
                                           MissingCase{"OnlyDev", {"_devConfig"}},
                                           MissingCase{"OnlyHeroProgression", {"_heroProgressionConfig"}},
                                           MissingCase{"CoreAndCamera", {"_coreConfig", "_cameraConfig"}},
                                           MissingCase{"All",
                                                       {"_devConfig", "_coreConfig", "_heroProgressionConfig",
                                                        "_cameraConfig", "_levelsConfig"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MConfigTest, ValuesTheFormulasCannotUseAreReportedWithoutGivingUp) {
    // Load hands out the shared instance of the asset, so the values changed here are the ones
    // MConfig checks. The changes must therefore come before Place.
    auto* core = Engine::AssetDatabase::Load<Tarnwick::Configs::CoreConfig>("configs/CoreConfig.json");
    auto* levels = Engine::AssetDatabase::Load<Tarnwick::Configs::LevelsConfig>("configs/LevelsConfig.json");
    ASSERT_TRUE(core && levels);
    core->MaxLevel = 0;
    core->HeroesInSquadMinMax.y = 0;
    core->EnemySpawnInterval = {0.0f, 1.0f};
    levels->RoundRewardIncreaseInterval = 0;

    MConfig* config = Place();
    EXPECT_EQ(Managers::Resolve<MConfig>(), config);
    auto errors = Errors();
    // Fatal on purpose, as the lines below index the list; the four errors follow the order of the
    // changes above.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("CoreConfig.MaxLevel is 0"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("CoreConfig.HeroesInSquadMinMax.y is 0"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("CoreConfig.EnemySpawnInterval"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("LevelsConfig.RoundRewardIncreaseInterval is 0"), std::string::npos)
        << errors[3];
    // An interval of 0 gives no step to count by, so round 10 pays the default reward with no
    // increase.
    EXPECT_EQ(levels->GetRoundReward(10), levels->DefaultRoundReward);
}

}  // namespace
