#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// What a DateTime's tick count means: a time without zone, a UTC time, or a wall-clock time of the
// device's time zone.
enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date and time: a count of 100-nanosecond ticks since 00:00:00 on 1 January of year 1
// (proleptic Gregorian calendar) and a kind. Valid ticks run to the end of year 9999.
//
// Local times convert through the C library's time zone (the TZ environment variable, re-read at
// every conversion), with the UTC offset in force at that instant. Equality compares ticks and kind.
class DateTime {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    // Ticks outside 0..MAX_TICKS are clamped.
    DateTime(int64_t ticks, DateTimeKind kind);
    // From calendar fields (month 1..12, day 1..31), as given; no zone conversion.
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second,
                              DateTimeKind kind, int64_t extraTicks = 0);

    static DateTime UtcNow();
    static DateTime Now();  // local

    int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }

    // UTC form; unspecified times are taken as local (so a time without zone is read as the
    // device's wall clock). A UTC time returns itself.
    DateTime ToUniversalTime() const;
    // Local form; unspecified times are taken as UTC. A local time returns itself.
    DateTime ToLocalTime() const;
    // The device's UTC offset, in ticks, at the UTC instant `utcTicks`.
    static int64_t UtcOffsetTicksAt(int64_t utcTicks);

    // A signed 64-bit encoding: the top two bits hold the kind, the low 62 bits the ticks. Local
    // times store their UTC instant (2^62 added when negative) and come back as local times of the
    // current zone, so the instant survives a change of time zone.
    int64_t ToBinary() const;
    // False (and `out` untouched) when the ticks lie outside the valid range.
    static bool FromBinary(int64_t data, DateTime& out);

    // "yyyy-mm-dd hh:mm:ss.fffffff" and " UTC" / " local" for messages and tests.
    std::string ToString() const;

    void Civil(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    friend bool operator==(const DateTime&, const DateTime&) = default;

private:
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace Engine
