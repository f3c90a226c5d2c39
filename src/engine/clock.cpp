/*
 * Converts between ticks and calendar parts and tells the time from the system or from a fixed
 * clock. Conversions go through whole days: the calendar helpers count from 1970, while ticks
 * count from year 1, so kUnixEpochDays shifts between them. The Clock functions share one static
 * state, which answers with stored local ticks and offset while fixed, and otherwise adds the zone
 * offset to system time. SetFixed and Advance enter the fixed state, and UseSystem leaves it.
 */
#include "engine/clock.h"

#include "engine/reset_registry.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = kUnixEpochTicks / kTicksPerDay;

// Local time is what is stored; UTC is derived by taking the offset away.
struct ClockState {
  bool fixed = false;
  std::int64_t fixedLocalTicks = 0;
  std::int64_t fixedOffsetSeconds = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

// Calendar arithmetic on days since 1970-01-01 (proleptic Gregorian, eras of 400 years).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are moved down first: year -1 gives -400 /
  // 400 = era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // Yields the days before the month in a March-based year: March gives 2 / 5 = 0 and April 155 /
  // 5 = 31, matching March's 31 days.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01,
  // which makes that date day 0.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365. Day 1460, the leap day closing the fourth
  // year, gives (1460 - 1) / 365 = 3; plain division would give 4, a year too many.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Reverses the month formula: day 31 gives 157 / 153 = 1, which is April, and the next line
  // makes it day 31 - 31 + 1 = 1.
  const std::int64_t monthShifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthShifted + 2) / 5 + 1);
  month = static_cast<int>(monthShifted < 10 ? monthShifted + 3 : monthShifted - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1..12, as it indexes the table; FromParts tests that before calling.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t SystemUtcTicks() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto hundredNs =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
  return hundredNs.count() + kUnixEpochTicks;
}

// Takes the moment as an argument because the offset can change with daylight saving time. If the
// conversion fails, local time equals UTC.
std::int64_t SystemOffsetSeconds(std::int64_t utcTicks) {
  const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return local.tm_gmtoff;
}

// Rounds down where plain division rounds toward zero: one tick before 1970 is second -1, not 0.
// The divisor must be positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

DateTime DateTime::FromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) throw std::out_of_range("DateTime: ticks out of range");
  DateTime result;
  result.ticks = ticks;
  const std::int64_t days = ticks / kTicksPerDay;
  CivilFromDays(days - kUnixEpochDays, result.year, result.month, result.day);
  std::int64_t rest = ticks % kTicksPerDay;
  result.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  result.minute = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  result.second = static_cast<int>(rest / kTicksPerSecond);
  result.millisecond = static_cast<int>(rest % kTicksPerSecond / kTicksPerMillisecond);
  // Day 0 gives 1, Monday. For 1970-01-01, (719162 + 1) % 7 = 4, a Thursday.
  result.dayOfWeek = static_cast<int>((days + 1) % 7);
  return result;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw std::out_of_range("DateTime: no such date or time");
  const std::int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
  const std::int64_t ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
                             millisecond * kTicksPerMillisecond;
  // Going through FromTicks also fills in the day of the week and the tick count.
  return FromTicks(ticks);
}

DateTime DateTime::AddDays(double days) const {
  // Half a day adds 432,000,000,000 ticks. Negative values go back, and a result outside the
  // calendar throws in FromTicks.
  return FromTicks(ticks + std::llround(days * static_cast<double>(kTicksPerDay)));
}

DateTime DateTime::AddSeconds(double seconds) const {
  return FromTicks(ticks + std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

DateTime DateTime::Date() const { return FromTicks(ticks - ticks % kTicksPerDay); }

// At exactly midnight this is the following midnight, not the same moment. Plain ticks are
// returned, so the last day of 9999 doesn't throw here.
std::int64_t DateTime::NextMidnightTicks() const { return ticks - ticks % kTicksPerDay + kTicksPerDay; }

std::int64_t Clock::NowTicks() {
  const ClockState& state = State();
  if (state.fixed) return state.fixedLocalTicks;
  const std::int64_t utc = SystemUtcTicks();
  // One reading serves both terms, so the offset belongs to the same instant as the time.
  return utc + SystemOffsetSeconds(utc) * kTicksPerSecond;
}

std::int64_t Clock::UtcNowTicks() {
  const ClockState& state = State();
  if (state.fixed) return state.fixedLocalTicks - state.fixedOffsetSeconds * kTicksPerSecond;
  return SystemUtcTicks();
}

std::int64_t Clock::DayNumber() { return NowTicks() / kTicksPerDay; }

DateTime Clock::Now() { return DateTime::FromTicks(NowTicks()); }

std::int64_t Clock::UnixSeconds() { return FloorDiv(UtcNowTicks() - kUnixEpochTicks, kTicksPerSecond); }

std::int64_t Clock::UnixMilliseconds() {
  return FloorDiv(UtcNowTicks() - kUnixEpochTicks, kTicksPerMillisecond);
}

std::int64_t Clock::UtcOffsetSeconds() {
  const ClockState& state = State();
  if (state.fixed) return state.fixedOffsetSeconds;
  return SystemOffsetSeconds(SystemUtcTicks());
}

void Clock::SetFixed(std::int64_t localTicks, std::int64_t utcOffsetSeconds) {
  ClockState& state = State();
  state.fixed = true;
  state.fixedLocalTicks = localTicks;
  state.fixedOffsetSeconds = utcOffsetSeconds;
}

void Clock::Advance(double seconds) {
  ClockState& state = State();
  // Both arguments are read from the system before SetFixed changes the state, so the clock
  // continues from the present local time and offset.
  if (!state.fixed) SetFixed(NowTicks(), UtcOffsetSeconds());
  state.fixedLocalTicks += std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

void Clock::UseSystem() { State() = ClockState{}; }

namespace {
// Hands the reset registry the way back to the system clock, during static initialization.
const ResetRegistration kReset("Clock", &Clock::UseSystem);
}  // namespace

bool Clock::IsFixed() { return State().fixed; }

std::string Clock::TodayText() { return DateText(Now()); }

std::string Clock::DateText(const DateTime& date) {
  // Ten characters and the terminator fit for years 1 to 9999. Zero padding keeps the texts in
  // date order when they are sorted.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace engine
