/*
 * Starts the countdown if no more than the last day is left when the label is created, then
 * rewrites the text or hides the node on each tick. The time left and the holiday check come from
 * GameManager unless a function is set in the static hooks.
 */
#include "features/daily_share_holiday_countdown.h"

#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

// The hooks are static and outlive any one component, so the reset empties them and GameManager
// answers again.
const engine::ResetRegistration kReset("GameWorldNationalDayButton", [] {
  GameWorldNationalDayButton::remainingTime = nullptr;
  GameWorldNationalDayButton::inHoliday = nullptr;
});

}  // namespace

std::int64_t GameWorldNationalDayButton::Remaining() {
  return remainingTime ? remainingTime() : GameManager::remainingNationalDayTime();
}

bool GameWorldNationalDayButton::InHoliday() { return inHoliday ? inHoliday() : GameManager::isInNationalDay(); }

// 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: "01:02:05".
std::string GameWorldNationalDayButton::CountdownString(std::int64_t seconds) {
  return engine::Format("{0:d2}:{1:d2}:{2:d2}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void GameWorldNationalDayButton::OnCreate() {
  if (countdownText) countdownText->SetText("");
  if (Remaining() <= kLastDaySeconds) RepeatTick();
}

// The direct call fills the label at once; the repeating one first fires a second later.
void GameWorldNationalDayButton::RepeatTick() {
  Tick();
  // Game clock: slow motion stretches the second.
  DelayCallRepeating("Tick", 1, 1, [this] { Tick(); });
}

void GameWorldNationalDayButton::Tick() {
  if (!InHoliday()) {
    node().SetActive(false);
    return;
  }
  if (countdownText) countdownText->SetText(CountdownString(Remaining()));
}

namespace {

const engine::FieldList& NationalDayButtonFields() {
  static const engine::FieldList list{
      engine::fields::ComponentRef("countdownText", &GameWorldNationalDayButton::countdownText)};
  return list;
}

}  // namespace

HALVIK_COMPONENT(GameWorldNationalDayButton, NationalDayButtonFields());

}  // namespace halvik
