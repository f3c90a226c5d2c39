/*
 * Checks the conversion between a tick count and calendar fields, and the clock that is read
 * through static calls. Ticks count from the first day of year 1, 10,000 to the millisecond, and
 * DateTime turns them into parts and back. The clock can be fixed at a local time with a UTC
 * offset, moved by hand, or left to the system. That setting is shared by the whole program, so
 * the fixture gives the system clock back after each test.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::UseSystem(); }
};

// One instant in both forms. dayOfWeek runs from 0 for Sunday; text is what DateText must give for
// the date.
struct DateCase {
  std::int64_t ticks;
  int year, month, day, hour, minute, second, millisecond, dayOfWeek;
  const char* text;
};

// Covers both ends of the range, leap and non-leap centuries, and the last millisecond before a
// new year, which is 10,000 ticks less than the row after it.
const DateCase kDateCases[] = {
    {0, 1, 1, 1, 0, 0, 0, 0, 1, "0001-01-01"},
    {kUnixEpochTicks, 1970, 1, 1, 0, 0, 0, 0, 4, "1970-01-01"},
    {630'822'816'000'000'000, 2000, 1, 1, 0, 0, 0, 0, 6, "2000-01-01"},
    // 2000 and 2024 are leap years, 1900 and 2100 are not.
    {630'873'792'000'000'000, 2000, 2, 29, 0, 0, 0, 0, 2, "2000-02-29"},
    {638'447'616'000'000'000, 2024, 2, 29, 0, 0, 0, 0, 4, "2024-02-29"},
    {638'448'480'000'000'000, 2024, 3, 1, 0, 0, 0, 0, 5, "2024-03-01"},
    {599'317'056'000'000'000, 1900, 3, 1, 0, 0, 0, 0, 4, "1900-03-01"},
    {662'431'392'000'000'000, 2100, 3, 1, 0, 0, 0, 0, 1, "2100-03-01"},
    {639'028'223'999'990'000, 2025, 12, 31, 23, 59, 59, 999, 3, "2025-12-31"},
    {639'028'224'000'000'000, 2026, 1, 1, 0, 0, 0, 0, 4, "2026-01-01"},
    {639'339'264'000'000'000, 2026, 12, 27, 0, 0, 0, 0, 0, "2026-12-27"},
    {639'339'704'451'230'000, 2026, 12, 27, 12, 14, 5, 123, 0, "2026-12-27"},
    {kMaxTicks, 9999, 12, 31, 23, 59, 59, 999, 5, "9999-12-31"},
};

TEST_F(ClockTest, TicksAndCalendarDatesConvertBothWays) {
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(c.text);
    const DateTime date = DateTime::FromTicks(c.ticks);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.hour, c.hour);
    EXPECT_EQ(date.minute, c.minute);
    EXPECT_EQ(date.second, c.second);
    EXPECT_EQ(date.millisecond, c.millisecond);
    EXPECT_EQ(date.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(Clock::DateText(date), c.text);
    const DateTime built =
        DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
    // Parts go no finer than a millisecond, so ticks below that are lost on the way back; the
    // remainder is taken off what is expected.
    EXPECT_EQ(built.ticks, c.ticks - c.ticks % kTicksPerMillisecond);
  }
}

TEST_F(ClockTest, EveryDayOfFourHundredYearsRoundTrips) {
  std::int64_t ticks = DateTime::FromParts(1900, 1, 1).ticks;
  int lastDay = 0;
  // 146,097 days is 400 × 365 + 97 leap days, one full turn of the Gregorian calendar, so every
  // kind of year and month end is met.
  for (int i = 0; i < 146097; ++i, ticks += kTicksPerDay) {
    const DateTime date = DateTime::FromTicks(ticks);
    ASSERT_EQ(DateTime::FromParts(date.year, date.month, date.day).ticks, ticks);
    // Each day is either the one after the last or the first of a month; a skipped day inside a
    // month fails here even if it converts back.
    ASSERT_TRUE(date.day == lastDay + 1 || date.day == 1) << Clock::DateText(date);
    lastDay = date.day;
  }
}

TEST_F(ClockTest, ImpossibleDatesAndTicksAreRefused) {
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime::FromParts(2100, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime::FromParts(2024, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime::FromParts(2024, 4, 31), std::out_of_range);
  EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24), std::out_of_range);
  EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
  EXPECT_THROW(DateTime::FromTicks(kMaxTicks + 1), std::out_of_range);
  EXPECT_NO_THROW(DateTime::FromParts(2024, 2, 29));
}

TEST_F(ClockTest, DayNumberAndDateTextTurnAtLocalMidnight) {
  const std::int64_t midnight = DateTime::FromParts(2026, 12, 27).ticks;
  struct Case {
    std::int64_t localTicks;
    std::int64_t dayNumber;
    const char* today;
  };
  const Case cases[] = {
      {midnight - 1, midnight / kTicksPerDay - 1, "2026-12-26"},
      {midnight, midnight / kTicksPerDay, "2026-12-27"},
      {midnight + kTicksPerDay - 1, midnight / kTicksPerDay, "2026-12-27"},
      {midnight + kTicksPerDay, midnight / kTicksPerDay + 1, "2026-12-28"},
  };
  for (const Case& c : cases) {
    // A local clock eight hours ahead of UTC: the day still turns at local midnight.
    Clock::SetFixed(c.localTicks, 8 * 3600);
    EXPECT_EQ(Clock::DayNumber(), c.dayNumber) << c.today;
    EXPECT_EQ(Clock::TodayText(), c.today);
  }
  // The table computes its expected numbers with the same division, so this fixes the absolute
  // value once.
  EXPECT_EQ(midnight / kTicksPerDay, 739'976);
}

TEST_F(ClockTest, FixedClockKeepsItsOwnUtcOffset) {
  const std::int64_t local = DateTime::FromParts(2026, 12, 27, 12, 0, 0).ticks;
  Clock::SetFixed(local, 8 * 3600);
  EXPECT_EQ(Clock::NowTicks(), local);
  // Noon with an offset of 8 hours is 04:00 UTC; SetFixed takes the local time and the UTC reading
  // is worked out from it.
  EXPECT_EQ(Clock::UtcNowTicks(), local - 8 * 3600 * kTicksPerSecond);
  EXPECT_EQ(Clock::UtcOffsetSeconds(), 8 * 3600);
  // 2026-12-27 04:00 UTC.
  EXPECT_EQ(Clock::UnixSeconds(), 1'798'344'000);
  EXPECT_EQ(Clock::UnixMilliseconds(), 1'798'344'000'000);
  EXPECT_EQ(Clock::Now(), DateTime::FromTicks(local));

  Clock::SetFixed(local);
  EXPECT_EQ(Clock::UtcNowTicks(), local);

  Clock::Advance(1.5);
  EXPECT_EQ(Clock::NowTicks(), local + 15'000'000);
  Clock::Advance(-86400);
  EXPECT_EQ(Clock::TodayText(), "2026-12-26");
}

TEST_F(ClockTest, UnixTimeBeforeTheEpochRoundsDown) {
  // One tick early is a tiny fraction of a second. Division that cuts toward zero would give 0 for
  // both, so the result has to be rounded down to -1.
  Clock::SetFixed(kUnixEpochTicks - 1);
  EXPECT_EQ(Clock::UnixSeconds(), -1);
  EXPECT_EQ(Clock::UnixMilliseconds(), -1);
}

TEST_F(ClockTest, DateArithmetic) {
  const DateTime start = DateTime::FromParts(2024, 2, 28, 18, 30, 15, 250);
  EXPECT_EQ(start.AddDays(1), DateTime::FromParts(2024, 2, 29, 18, 30, 15, 250));
  EXPECT_EQ(start.AddDays(2), DateTime::FromParts(2024, 3, 1, 18, 30, 15, 250));
  EXPECT_EQ(start.AddDays(-366), DateTime::FromParts(2023, 2, 27, 18, 30, 15, 250));
  EXPECT_EQ(start.AddDays(0.5), DateTime::FromParts(2024, 2, 29, 6, 30, 15, 250));
  // 20 hours after 18:30:15.250 is 14:30:15.250 the next day, and the quarter second taken off
  // removes the milliseconds.
  EXPECT_EQ(start.AddSeconds(20 * 3600 - 0.25), DateTime::FromParts(2024, 2, 29, 14, 30, 15));
  EXPECT_EQ(start.Date(), DateTime::FromParts(2024, 2, 28));
  EXPECT_EQ(start.NextMidnightTicks(), DateTime::FromParts(2024, 2, 29).ticks);
  // A time that already is midnight gives the following midnight, not itself.
  EXPECT_EQ(start.Date().NextMidnightTicks(), DateTime::FromParts(2024, 2, 29).ticks);
  EXPECT_EQ(DateTime::FromParts(2025, 12, 31, 23).NextMidnightTicks(), DateTime::FromParts(2026, 1, 1).ticks);
  EXPECT_THROW(DateTime::FromTicks(kMaxTicks).AddSeconds(1), std::out_of_range);
}

TEST_F(ClockTest, SystemClockIsLocalTimeOfUtcNow) {
  Clock::UseSystem();
  EXPECT_FALSE(Clock::IsFixed());
  const std::int64_t utc = Clock::UtcNowTicks();
  const std::int64_t local = Clock::NowTicks();
  const std::int64_t offset = Clock::UtcOffsetSeconds() * kTicksPerSecond;
  // Both readings are taken within a minute of each other on any machine.
  EXPECT_LT(std::llabs(local - offset - utc), 60 * kTicksPerSecond);
  EXPECT_GT(Clock::UnixSeconds(), 1'700'000'000);
}

}  // namespace
}  // namespace engine
