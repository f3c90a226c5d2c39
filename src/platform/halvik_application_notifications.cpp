// The local notification schedule: seven notifications over the following week, computed when the
// player leaves the game. Before 06:00 the night still counts to the previous day.
#include <array>
#include <cstdint>

#include "engine/clock.h"
#include "engine/random.h"
#include "platform/halvik_application.h"

namespace halvik {

// Cuts the text at every "|||" and returns one piece at random. Text without a separator, even
// empty text, still yields one variant, so the list to draw from is never empty.
std::string HalvikApplication::getRandomString(const std::string& str) {
  static constexpr std::string_view kSeparator = "|||";
  std::vector<std::string> variants;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = str.find(kSeparator, start);
    if (at == std::string::npos) {
      variants.push_back(str.substr(start));
      break;
    }
    variants.push_back(str.substr(start, at - start));
    start = at + kSeparator.size();
  }
  // The upper bound of Range is exclusive, so the index drawn lies inside the list.
  return variants[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(variants.size())))];
}

void HalvikApplication::AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                                    const std::string& day468Msg) {
  const engine::DateTime now = engine::Clock::Now();
  const engine::DateTime today = now.Date();
  const int hour = now.hour;
  const bool night = hour < 6;
  // Counts from midnight of the current calendar date: at 20:00, secondsUntil(2, 12) is 4 + 24 +
  // 12 hours, or 144000 s.
  auto secondsUntil = [&](int days, int atHour) {
    std::int64_t target = today.AddDays(days).AddSeconds(atHour * 3600.0).ticks;
    return static_cast<float>((target - now.ticks) / engine::kTicksPerSecond);  // truncated toward zero
  };

  float morrow;
  // From 06:00 to 22:59 the first message comes exactly a day later. At 02:00 it waits for 22:00
  // of the same date, 72000 s; at 23:00 for 22:00 of the next, 82800 s.
  if (!night && hour <= 22)
    morrow = 86400.0f;
  else if (night)
    morrow = secondsUntil(0, 22);
  else
    morrow = secondsUntil(1, 22);
  AddLocalNotification(getRandomString(morrowMsg), morrow);

  // At night the player's day is still the previous date, so 1, 3, 5 from today equals 2, 4, 6
  // from that day.
  for (int days : night ? std::array{1, 3, 5} : std::array{2, 4, 6})
    AddLocalNotification(getRandomString(day357Msg), secondsUntil(days, 12));
  for (int days : night ? std::array{2, 4, 6} : std::array{3, 5, 7})
    AddLocalNotification(getRandomString(day468Msg), secondsUntil(days, 18));
}

}  // namespace halvik
