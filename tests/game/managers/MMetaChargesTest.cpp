#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/storage/Prefs.h"
#include "framework/data/PrefsCodec.h"
#include "game/managers/Events.h"
#include "managers/MMetaFixture.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;

// Central European time with its clock changes (last Sunday of March 01:00 UTC forward, last Sunday
// of October 01:00 UTC back), written out so no zone database is needed.
constexpr const char* CET = "CET-1CEST,M3.5.0,M10.5.0/3";

// One history of the spawn charges, C = 5 s and 5 charges at most: the state at the start, purchases
// (in one frame), then `closedSeconds` with no frame at all (the game closed), then one frame.
struct ChargeCase {
    const char* name;
    const char* zone;              // TZ, or none for UTC
    std::optional<DateTime> wall;  // the wall clock at the start (UTC), or the fixture's default
    int charges;
    // The stored charge time: `storedAge` seconds before the wall clock's now, or `storedAt` as given.
    double storedAge;
    std::optional<DateTime> storedAt;
    bool storedAsLocal;  // stored as a local date-time (as a previous version wrote it)
    int buys;
    double closedSeconds;
    int expectedCharges;
    std::optional<double> expectedAge;  // of the stored time after the frame, seconds
    float expectedProgress;             // negative: not checked
    const char* expectedWarning;        // a fragment of one warning, or none
};

void PrintTo(const ChargeCase& c, std::ostream* os) {
    *os << c.name;
}

class SpawnCharges : public GameTests::MMetaFixture, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(SpawnCharges, RegenerateByWallClockTime) {
    const ChargeCase& c = GetParam();
    if (c.zone)
        SetZone(c.zone);
    else
        SetZone("UTC0");
    if (c.wall) wallStart = *c.wall;
    StartGame();
    core->BaseSpawnChargeCooldown = 5.0f;
    data->MaxSpawnCharges.SetValue(5);
    data->CurrentSpawnCharges.SetValue(c.charges);
    DateTime stored = c.storedAt ? *c.storedAt : WallIn(-c.storedAge);
    data->LastTimeGainedSpawnCharge.SetValue(c.storedAsLocal ? stored.ToLocalTime() : stored);
    LogSink().Clear();

    int spawned = 0;
    Engine::CompositeDisposable subs;
    Tarnwick::Events::HeroSpawned.Subscribe([&] { ++spawned; }).AddTo(subs);
    for (int i = 0; i < c.buys; ++i)
        EXPECT_TRUE(meta->TrySpawnMergeHero(0));
    EXPECT_EQ(spawned, c.buys);
    if (c.buys > 0 && c.charges == 5) {
        EXPECT_NEAR(StoredChargeAge(), 0.0, 1e-6) << "a purchase from full starts the cooldown";
    }
    AdvanceRealTime(c.closedSeconds);
    RunFrames(1);

    EXPECT_EQ(data->CurrentSpawnCharges.Value(), c.expectedCharges);
    if (c.expectedAge) {
        EXPECT_NEAR(StoredChargeAge(), *c.expectedAge, 0.02);
    }
    if (c.expectedProgress >= 0.0f) {
        EXPECT_NEAR(meta->CurrentSpawnChargeProgress.Value(), c.expectedProgress, 0.005);
    }
    EXPECT_GE(meta->CurrentSpawnChargeProgress.Value(), 0.0f);
    EXPECT_LE(meta->CurrentSpawnChargeProgress.Value(), 1.0f);
    if (c.expectedWarning) {
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, c.expectedWarning), 1) << "warned once";
    } else {
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, "spawn charge time"), 0);
    }

    // A further frame changes nothing and warns no more.
    const int charges = data->CurrentSpawnCharges.Value();
    RunFrames(1);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), charges);
    if (c.expectedWarning) {
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning, c.expectedWarning), 1);
    }
}

// The frame after the closed period also advances the virtual clock by one frame (1/60 s), which
// the expected ages and progress values leave within their tolerance or account for.
constexpr double FRAME = 1.0 / 60.0;

const DateTime AUTUMN_CHANGE = DateTime::FromCivil(2026, 10, 25, 1, 0, 0, DateTimeKind::Utc);
const DateTime SPRING_CHANGE = DateTime::FromCivil(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc);
DateTime Before(const DateTime& t, double seconds) {
    return DateTime(t.Ticks() - int64_t(seconds * DateTime::TICKS_PER_SECOND), DateTimeKind::Utc);
}

INSTANTIATE_TEST_SUITE_P(
    MMeta, SpawnCharges,
    ::testing::Values(
        // Buying from full starts the cooldown at the purchase; the charge is back after C.
        ChargeCase{"SpendFromFullThenOneCooldown",
                   nullptr,
                   {},
                   5,
                   100.0,
                   {},
                   false,
                   1,
                   5.005,
                   5,
                   5.005 + FRAME,
                   1.0f,
                   nullptr},
        // Spending below full leaves the running cooldown alone.
        ChargeCase{"SpendBelowFullKeepsTheCooldown",
                   nullptr,
                   {},
                   3,
                   1.0,
                   {},
                   false,
                   2,
                   1.0,
                   1,
                   2.0 + FRAME,
                   0.4f + float(FRAME / 5),
                   nullptr},
        // 12.5 s while closed with 2 of 5: two charges, 2.5 s into the third.
        ChargeCase{"ClosedPeriodGivesWholeCharges",
                   nullptr,
                   {},
                   2,
                   0.0,
                   {},
                   false,
                   0,
                   12.5,
                   4,
                   2.5 + FRAME,
                   0.5f + float(FRAME / 5),
                   nullptr},
        // A day closed with none left: full, never more.
        ChargeCase{"ADayClosedFillsUpToTheMaximum",
                   nullptr,
                   {},
                   0,
                   0.0,
                   {},
                   false,
                   0,
                   86400.0,
                   5,
                   {},
                   0.0f + float(FRAME / 5),
                   nullptr},
        ChargeCase{
            "FullStaysFull", nullptr, {}, 5, 0.0, {}, false, 0, 600.0, 5, 600.0 + FRAME, -1.0f, nullptr},
        // The device clock was turned back an hour: nothing gained, the cooldown restarts now.
        ChargeCase{"StoredTimeInTheFuture",
                   nullptr,
                   {},
                   2,
                   -3600.0,
                   {},
                   false,
                   0,
                   0.0,
                   2,
                   FRAME,
                   float(FRAME / 5),
                   "in the future"},
        // A zeroed store: year 1. Every charge comes back, no overflow.
        ChargeCase{"StoredTimeFarInThePast",
                   nullptr,
                   {},
                   0,
                   0.0,
                   DateTime(0, DateTimeKind::Utc),
                   false,
                   0,
                   0.0,
                   5,
                   {},
                   -1.0f,
                   "in the past"},
        // Clocks go back an hour during the 12.5 s: still 12.5 s, not −3587.5 s.
        ChargeCase{"AutumnClockChange",
                   CET,
                   Before(AUTUMN_CHANGE, 5.0),
                   2,
                   0.0,
                   {},
                   false,
                   0,
                   12.5,
                   4,
                   2.5 + FRAME,
                   0.5f + float(FRAME / 5),
                   nullptr},
        // Clocks go forward an hour during the 12.5 s: no free hour (the stored time is local here).
        ChargeCase{"SpringClockChange",
                   CET,
                   Before(SPRING_CHANGE, 5.0),
                   2,
                   0.0,
                   {},
                   true,
                   0,
                   12.5,
                   4,
                   2.5 + FRAME,
                   0.5f + float(FRAME / 5),
                   nullptr}),
    [](const ::testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

}  // namespace
