#pragma once
// The local wall clock. Times are ticks: 100 ns units counted from 0001-01-01 00:00 on the proleptic
// Gregorian calendar. Local ticks count in local time (Unix time plus the local UTC offset), so day numbers
// and date texts change at local midnight. Tests fix the clock and move it by hand.

#include <cstdint>
#include <string>

namespace engine {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// Ticks at 1970-01-01 00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// The last tick of 9999-12-31.
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

// A calendar time with no zone of its own; Clock::Now() gives local time.
struct DateTime {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 1;  // 0 = Sunday; 0001-01-01 was a Monday
  std::int64_t ticks = 0;

  // Throws std::out_of_range outside 0001-01-01 .. 9999-12-31.
  static DateTime FromTicks(std::int64_t ticks);
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);

  // Fractions are kept to the tick (rounded to the nearest).
  DateTime AddDays(double days) const;
  DateTime AddSeconds(double seconds) const;
  DateTime Date() const;  // the same day at 00:00
  std::int64_t NextMidnightTicks() const;

  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  static std::int64_t NowTicks();  // local
  static std::int64_t UtcNowTicks();
  static std::int64_t DayNumber();    // local ticks / kTicksPerDay
  static DateTime Now();              // local
  static std::int64_t UnixSeconds();  // UTC, rounded down
  static std::int64_t UnixMilliseconds();
  // Local time minus UTC at this moment, in seconds.
  static std::int64_t UtcOffsetSeconds();

  // Stops the clock at `localTicks`; the fixed clock's UTC offset is its own, not the system's.
  static void SetFixed(std::int64_t localTicks, std::int64_t utcOffsetSeconds = 0);
  // Moves a fixed clock on; on the system clock it first fixes the clock at the current time.
  static void Advance(double seconds);
  static void UseSystem();
  static bool IsFixed();

  // Today's local date as "yyyy-MM-dd": the one text every daily key uses.
  static std::string TodayText();
  static std::string DateText(const DateTime& date);
};

}  // namespace engine
