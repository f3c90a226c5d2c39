#pragma once
// The holiday countdown label (`GameWorldNationalDayButton`): empty while more than a day of the holiday
// is left; within the last day it shows the hours, minutes and seconds left, once a second on the game
// clock, and hides its node when the holiday is over. The layout sets `countdownText`.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace halvik {

class GameWorldNationalDayButton : public engine::Component {
 public:
  static constexpr std::int64_t kLastDaySeconds = 86399;

  // The holiday's window: GameManager's by default; a test puts a schedule of its own here.
  static inline std::function<std::int64_t()> remainingTime;
  static inline std::function<bool()> inHoliday;

  engine::Ref<engine::ui::Text> countdownText;

  void OnCreate() override;
  void Tick();
  void RepeatTick();

  // "{0:d2}:{1:d2}:{2:d2}" of the hours, minutes and seconds in `seconds`.
  static std::string CountdownString(std::int64_t seconds);

 private:
  static std::int64_t Remaining();
  static bool InHoliday();
};

}  // namespace halvik
