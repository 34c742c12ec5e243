/*
 * Stores a date as 100-nanosecond ticks since 0001-01-01 plus a kind, and converts it to calendar
 * fields, between UTC and local time, and to a packed 64-bit value. Calendar work is pure integer
 * arithmetic; zone offsets come from the C library. Results pass through the constructor, which
 * clamps ticks to 0..MAX_TICKS.
 */
#include "engine/core/DateTime.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Engine {

namespace {

// The packed form keeps ticks in the low 62 bits and the kind in the top two.
constexpr int64_t TICKS_MASK = 0x3FFF'FFFF'FFFF'FFFF;
constexpr uint64_t LOCAL_MASK = 0x8000'0000'0000'0000;
constexpr int64_t TICKS_CEILING = 0x4000'0000'0000'0000;  // 2^62
constexpr int KIND_SHIFT = 62;
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_SECONDS = 62'135'596'800;

// Days since 0001-01-01 of a proleptic Gregorian date, and back (Hinnant's civil algorithms,
// shifted from 1970 to year 1).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 thus becomes year
    // 1969, era 4, year-of-era 369, day-of-year 306, and the result is 719162.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The 153/5 formula yields the days before each month counted from March: 0, 31, 61 and so on.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468 + 719162;  // 719162: days 0001-01-01 .. 1970-01-01
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves the origin back 306 days to 0000-03-01. Day 0 becomes 306, which decodes to month
    // index 10, day 1: January 1 of year 1.
    z += 719468 - 719162;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term keeps the era's final day,
    // 146096, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Rounds towards negative infinity, so -1 tick falls in second -1 and the second of day stays
// non-negative.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The offset of the device's zone for a local wall-clock time: mktime resolves gaps and overlaps.
int64_t LocalOffsetTicksForLocal(int64_t localTicks) {
    int64_t seconds = FloorDiv(localTicks, DateTime::TICKS_PER_SECOND);
    int64_t days = FloorDiv(seconds, 86'400);
    int64_t secOfDay = seconds - days * 86'400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    tm t{};
    t.tm_year = int(y - 1900);
    t.tm_mon = int(m) - 1;
    t.tm_mday = int(d);
    t.tm_hour = int(secOfDay / 3600);
    t.tm_min = int(secOfDay / 60 % 60);
    t.tm_sec = int(secOfDay % 60);
    // Lets mktime decide whether daylight saving applies.
    t.tm_isdst = -1;
    tzset();
    time_t utc = mktime(&t);
    // -1 means failure but is also the valid second before 1970; both cases look up the offset as
    // if the local ticks were UTC.
    if (utc == time_t(-1)) return DateTime::UtcOffsetTicksAt(localTicks);
    int64_t utcSeconds = int64_t(utc) + UNIX_EPOCH_SECONDS;
    return (seconds - utcSeconds) * DateTime::TICKS_PER_SECOND;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind)
    : _ticks(std::clamp<int64_t>(ticks, 0, MAX_TICKS)), _kind(kind) {}

// Fields are summed without range checks, so hour 24 lands on the next day's midnight.
DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind, int64_t extraTicks) {
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    int64_t seconds = days * 86'400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return DateTime(seconds * TICKS_PER_SECOND + extraTicks, kind);
}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    int64_t ticks100ns =
        duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch())
            .count();
    return DateTime(ticks100ns + UNIX_EPOCH_SECONDS * TICKS_PER_SECOND, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int64_t DateTime::UtcOffsetTicksAt(int64_t utcTicks) {
    time_t t = time_t(FloorDiv(utcTicks, TICKS_PER_SECOND) - UNIX_EPOCH_SECONDS);
    tm local{};
    // POSIX does not require localtime_r to pick up the zone setting by itself.
    tzset();
    if (!localtime_r(&t, &local)) return 0;
    return int64_t(local.tm_gmtoff) * TICKS_PER_SECOND;
}

// Any kind other than Utc is read as local time here, whereas ToLocalTime reads any kind other
// than Local as UTC.
DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    return DateTime(_ticks - LocalOffsetTicksForLocal(_ticks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    return DateTime(_ticks + UtcOffsetTicksAt(_ticks), DateTimeKind::Local);
}

// Local times are packed as their UTC instant, so reading them in another zone gives the same
// moment with that zone's wall-clock time.
int64_t DateTime::ToBinary() const {
    if (_kind == DateTimeKind::Local) {
        int64_t utc = _ticks - LocalOffsetTicksForLocal(_ticks);
        // Midnight of 0001-01-01 at UTC+2 is -72,000,000,000 ticks; adding 2^62 makes it fit the
        // 62 bits.
        if (utc < 0) utc += TICKS_CEILING;
        return int64_t(uint64_t(utc) | LOCAL_MASK);
    }
    return int64_t(uint64_t(_ticks) | (uint64_t(_kind) << KIND_SHIFT));
}

bool DateTime::FromBinary(int64_t data, DateTime& out) {
    int64_t ticks = data & TICKS_MASK;
    if ((uint64_t(data) & LOCAL_MASK) != 0) {
        // A UTC instant within a day before year 1 was stored with 2^62 added.
        if (ticks > TICKS_CEILING - TICKS_PER_DAY) ticks -= TICKS_CEILING;
        // Only the offset lookup uses the clamped value; the range test applies to the shifted
        // ticks, and a failure leaves the output untouched.
        int64_t probe = std::clamp<int64_t>(ticks, 0, MAX_TICKS);
        ticks += UtcOffsetTicksAt(probe);
        if (ticks < 0 || ticks > MAX_TICKS) return false;
        out = DateTime(ticks, DateTimeKind::Local);
        return true;
    }
    if (ticks > MAX_TICKS) return false;
    // The top bit is clear here, so the kind is 0 or 1.
    out = DateTime(ticks, DateTimeKind(uint64_t(data) >> KIND_SHIFT));
    return true;
}

void DateTime::Civil(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    // Plain division is enough because the constructor keeps ticks from being negative.
    int64_t seconds = _ticks / TICKS_PER_SECOND;
    int64_t days = seconds / 86'400;
    int64_t secOfDay = seconds % 86'400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    year = int(y);
    month = int(m);
    day = int(d);
    hour = int(secOfDay / 3600);
    minute = int(secOfDay / 60 % 60);
    second = int(secOfDay % 60);
}

std::string DateTime::ToString() const {
    int y, mo, d, h, mi, s;
    Civil(y, mo, d, h, mi, s);
    char buffer[64];
    // Seven digits show the full tick resolution: one millisecond is 10,000 ticks, printed as
    // .0010000.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%07lld%s", y, mo, d, h, mi, s,
                  static_cast<long long>(_ticks % TICKS_PER_SECOND),
                  _kind == DateTimeKind::Utc     ? " UTC"
                  : _kind == DateTimeKind::Local ? " local"
                                                 : "");
    return buffer;
}

}  // namespace Engine
