/*
 * Checks date-time values held as 100 ns ticks since 1 January of year 1: calendar fields against
 * ticks, the packed 64-bit form with the kind in its top bits, and conversions between local time
 * and UTC. The zone tests change TZ, which the whole process shares, so their fixture saves it
 * beforehand and restores it afterwards. Each of them calls Zone before it makes a local time,
 * since the offset comes from there.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // unset TZ leaves the optional empty, so TearDown can unset it again instead of setting it
        // to "".
        if (const char* tz = getenv("TZ")) _saved = tz;
    }
    void TearDown() override {
        if (_saved)
            setenv("TZ", _saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> _saved;
};

struct CivilCase {
    int y, mo, d, h, mi, s;
    int64_t ticks;
};

void PrintTo(const CivilCase& c, std::ostream* os) {
    *os << c.y << "-" << c.mo << "-" << c.d;
}

class DateTimeCivil : public ::testing::TestWithParam<CivilCase> {};

TEST_P(DateTimeCivil, CalendarFieldsAndTicksAgree) {
    const auto& c = GetParam();
    DateTime t = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Utc);
    EXPECT_EQ(t.Ticks(), c.ticks);
    int y, mo, d, h, mi, s;
    t.Civil(y, mo, d, h, mi, s);
    EXPECT_EQ((std::array<int, 6>{y, mo, d, h, mi, s}), (std::array<int, 6>{c.y, c.mo, c.d, c.h, c.mi, c.s}));
}

// 29 February at noon is 59.5 days after 1 January: 59.5 * 864'000'000'000 = 51'408'000'000'000
// ticks more. The last row steps back from the final tick, 23:59:59.9999999, to the whole second.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeCivil,
    ::testing::Values(CivilCase{1, 1, 1, 0, 0, 0, 0}, CivilCase{1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
                      CivilCase{2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
                      CivilCase{2000, 2, 29, 12, 0, 0, 630'874'224'000'000'000},
                      CivilCase{9999, 12, 31, 23, 59, 59, DateTime::MAX_TICKS - 9'999'999}));

TEST(DateTimeBinary, UtcAndUnspecifiedKeepTheirTicksUnderTheKindBits) {
    DateTime utc(630'823'248'000'000'000, DateTimeKind::Utc);
    // Bit 62 marks Utc. Unspecified sets no kind bit, so 12345 below packs to itself.
    EXPECT_EQ(utc.ToBinary(), 630'823'248'000'000'000 | (int64_t(1) << 62));
    DateTime plain(12345, DateTimeKind::Unspecified);
    EXPECT_EQ(plain.ToBinary(), 12345);
    DateTime back;
    ASSERT_TRUE(DateTime::FromBinary(utc.ToBinary(), back));
    EXPECT_EQ(back, utc);
    ASSERT_TRUE(DateTime::FromBinary(plain.ToBinary(), back));
    EXPECT_EQ(back, plain);
}

TEST(DateTimeBinary, TicksOutsideTheValidRangeAreRejected) {
    DateTime untouched(5, DateTimeKind::Utc);
    DateTime out = untouched;
    EXPECT_FALSE(DateTime::FromBinary(DateTime::MAX_TICKS + 1, out));
    // MAX_TICKS + 1 still fits below bit 62, so it is the range that rejects it, with or without
    // the Utc bit. A failed call must leave the output alone.
    EXPECT_FALSE(DateTime::FromBinary(int64_t((uint64_t(1) << 62) | uint64_t(DateTime::MAX_TICKS + 1)), out));
    EXPECT_EQ(out, untouched);
}

TEST_F(ZoneTest, LocalTimesAreStoredAsTheirUtcInstantWithTheTopBitSet) {
    // POSIX zone signs count westward: AAA-3 is three hours ahead of UTC, so 12:00 local is 09:00
    // UTC.
    Zone("AAA-3");
    DateTime local = DateTime::FromCivil(2024, 5, 1, 12, 0, 0, DateTimeKind::Local);
    int64_t utcTicks = DateTime::FromCivil(2024, 5, 1, 9, 0, 0, DateTimeKind::Utc).Ticks();
    EXPECT_EQ(local.ToBinary(), int64_t(uint64_t(utcTicks) | (uint64_t(1) << 63)));
    EXPECT_LT(local.ToBinary(), 0);
}

TEST_F(ZoneTest, LocalTimeBeforeTheFirstUtcDayWrapsAndComesBack) {
    Zone("AAA-3");  // 00:30 local on 1 January of year 1 is before year 1 in UTC
    // 00:30 is 18'000'000'000 ticks; three hours less gives -90'000'000'000, a negative instant
    // that must survive packing beside the kind bit.
    DateTime early = DateTime::FromCivil(1, 1, 1, 0, 30, 0, DateTimeKind::Local);
    DateTime back;
    ASSERT_TRUE(DateTime::FromBinary(early.ToBinary(), back));
    EXPECT_EQ(back, early);
}

TEST_F(ZoneTest, ConversionsFollowTheZoneAndItsDaylightSaving) {
    // One hour ahead in winter, two from the last Sunday of March to the last Sunday of October.
    Zone("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime summerUtc = DateTime::FromCivil(2024, 7, 1, 10, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime::FromCivil(2024, 7, 1, 12, 0, 0, DateTimeKind::Local));
    DateTime winterLocal = DateTime::FromCivil(2024, 1, 1, 12, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(winterLocal.ToUniversalTime(), DateTime::FromCivil(2024, 1, 1, 11, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(winterLocal.ToLocalTime(), winterLocal);
    EXPECT_EQ(summerUtc.ToUniversalTime(), summerUtc);
}

TEST_F(ZoneTest, NowIsTheLocalFormOfUtcNow) {
    Zone("BBB+7");
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    int64_t offset = local.Ticks() - utc.Ticks();
    // The two clock reads happen at slightly different moments, so a minute of slack is allowed
    // around minus seven hours.
    EXPECT_NEAR(double(offset), -7.0 * 3600 * DateTime::TICKS_PER_SECOND, 60.0 * DateTime::TICKS_PER_SECOND);
}

}  // namespace
