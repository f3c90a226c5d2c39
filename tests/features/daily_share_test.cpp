// The daily share popup on its shipped layout: the day's gems are paid when the application comes back
// after a pause while the popup is open, once per local day by the injected clock, never twice from two
// open popups and never after the close button; and the holiday countdown label on its layout.
#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "features/daily_share_holiday_countdown.h"
#include "features/daily_share_panel.h"
#include "home/home_fixture.h"

namespace halvik {
namespace {

class DailyShareTest : public home_test::HomeFixture {
 protected:
  static void At(int day, int hour, int minute) {
    engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 3, day, hour, minute, 0).ticks);
  }
  DailySharePanel& Open() {
    DailySharePanel::Create(popupLayer);
    Settle();
    auto live = Live<DailySharePanel>();
    if (live.empty()) throw std::runtime_error("no popup");
    return *live.back();
  }
  // A share sheet takes the screen and gives it back.
  static void AwayAndBack() {
    engine::App::SetPaused(true);
    engine::App::SetFocus(false);
    engine::App::SetPaused(false);
    engine::App::SetFocus(true);
  }
  static std::string Reward(DailySharePanel& panel) { return panel.gemCount->text(); }
};

TEST_F(DailyShareTest, TheDaysGemsArePaidOnceAfterAPauseAndAgainAfterLocalMidnight) {
  At(10, 23, 58);
  DailySharePanel& panel = Open();
  EXPECT_EQ(Reward(panel), "50");
  const int gems = GameManager::gem();
  panel.shareBtn->onClick.Invoke();  // the share alone pays nothing
  EXPECT_EQ(GameManager::gem(), gems);
  AwayAndBack();
  EXPECT_EQ(GameManager::gem(), gems + 50);
  EXPECT_EQ(Reward(panel), DailySharePanel::kSharedText);
  AwayAndBack();
  EXPECT_EQ(GameManager::gem(), gems + 50);

  At(10, 23, 59);
  DailySharePanel& again = Open();
  EXPECT_EQ(Reward(again), DailySharePanel::kSharedText);
  AwayAndBack();
  EXPECT_EQ(GameManager::gem(), gems + 50);

  At(11, 0, 1);
  DailySharePanel& tomorrow = Open();
  EXPECT_EQ(Reward(tomorrow), "50");
  AwayAndBack();
  EXPECT_EQ(GameManager::gem(), gems + 100);
}

TEST_F(DailyShareTest, OnlyAPauseWhileThePopupIsOpenCounts) {
  engine::App::SetPaused(true);
  engine::App::SetPaused(false);
  DailySharePanel& panel = Open();
  const int gems = GameManager::gem();
  engine::App::SetFocus(false);
  engine::App::SetFocus(true);  // focus changes without a pause
  EXPECT_EQ(GameManager::gem(), gems);
  EXPECT_FALSE(panel.hasExit);
}

TEST_F(DailyShareTest, TwoOpenPopupsPayTheDayOnce) {
  DailySharePanel& first = Open();
  DailySharePanel& second = Open();
  ASSERT_NE(&first, &second);
  const int gems = GameManager::gem();
  AwayAndBack();
  EXPECT_EQ(GameManager::gem(), gems + 50);
  EXPECT_EQ(Reward(first), DailySharePanel::kSharedText);
  EXPECT_EQ(Reward(second), DailySharePanel::kSharedText);
}

TEST_F(DailyShareTest, AfterTheClosePressNothingPaysAndItClosesOnce) {
  DailySharePanel& panel = Open();
  int closes = 0;
  panel.onClose.Add([&] { ++closes; });
  const int gems = GameManager::gem();
  panel.closeBtn->onClick.Invoke();
  panel.closeBtn->onClick.Invoke();
  AwayAndBack();  // still in the frame the popup closed in
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(GameManager::gem(), gems);
  Frames(1);
  EXPECT_TRUE(Live<DailySharePanel>().empty());
}

TEST_F(DailyShareTest, TheDaysMarkIsSavedWithTheGems) {
  Open();
  const int gems = GameManager::gem();
  AwayAndBack();
  Reopen();  // drops whatever was not saved
  EXPECT_EQ(GameManager::gem(), gems + 50);
  EXPECT_TRUE(GameManager::todayShared());
}

class HolidayCountdownTest : public home_test::HomeFixture {
 protected:
  void TearDown() override {
    GameWorldNationalDayButton::remainingTime = nullptr;
    GameWorldNationalDayButton::inHoliday = nullptr;
    HomeFixture::TearDown();
  }
  // The holiday ends `seconds` from now on the injected clock.
  static void EndsIn(std::int64_t seconds) {
    const std::int64_t end = engine::Clock::NowTicks() + seconds * engine::kTicksPerSecond;
    GameWorldNationalDayButton::remainingTime = [end] {
      return std::max<std::int64_t>(0, (end - engine::Clock::NowTicks()) / engine::kTicksPerSecond);
    };
    GameWorldNationalDayButton::inHoliday = [end] { return engine::Clock::NowTicks() < end; };
  }
  GameWorldNationalDayButton& Label() {
    auto layout = engine::Assets::Load<engine::ObjectTemplate>("UI/Prefabs/NationalDayButton");
    return *engine::Templates::Instantiate(*layout, popupLayer).Get<GameWorldNationalDayButton>();
  }
  // One second passes on both clocks.
  void Second() {
    engine::Clock::Advance(1);
    Frames(60);
  }
};

TEST_F(HolidayCountdownTest, TheLastDayCountsDownEachSecondAndTheLabelHidesAtTheEnd) {
  EndsIn(3600);
  GameWorldNationalDayButton& label = Label();
  EXPECT_EQ(label.countdownText->text(), "01:00:00");
  Second();
  EXPECT_EQ(label.countdownText->text(), "00:59:59");

  EndsIn(2);
  GameWorldNationalDayButton& ending = Label();
  EXPECT_EQ(ending.countdownText->text(), "00:00:02");
  Second();
  Second();
  Second();
  EXPECT_FALSE(ending.node().activeSelf());
}

TEST_F(HolidayCountdownTest, WithADayOrMoreLeftTheLabelStaysEmpty) {
  for (std::int64_t left : {std::int64_t{86400}, std::int64_t{999999999}}) {
    EndsIn(left);
    GameWorldNationalDayButton& label = Label();
    Second();
    EXPECT_EQ(label.countdownText->text(), "") << left;
  }
  // The game's own values: the holiday always runs with far more than a day left.
  GameWorldNationalDayButton::remainingTime = nullptr;
  GameWorldNationalDayButton::inHoliday = nullptr;
  GameWorldNationalDayButton& label = Label();
  Second();
  EXPECT_EQ(label.countdownText->text(), "");
  EXPECT_EQ(GameWorldNationalDayButton::CountdownString(3661), "01:01:01");
}

}  // namespace
}  // namespace halvik
