// The home page's gift panels: the daily gift's three videos a day (read at the moment of the grant, so two
// panels or a midnight in between cannot pay twice), the new gift for gems or three videos, the side bar's
// once-a-day gems and the trial-gift notice; every video path, and one action per panel.
#include <gtest/gtest.h>

#include <string>

#include "daily_fixture.h"
#include "features/daily_gift_panel.h"
#include "features/new_gift_panel.h"
#include "features/side_bar_panel.h"
#include "features/trial_gift_panel.h"
#include "framework/tips.h"
#include "platform/event_controller.h"

namespace halvik {
namespace {

using daily_test::DailyFixture;

class GiftPanelsTest : public DailyFixture {
 protected:
  template <class T>
  T& Open() {
    T::Create(popupLayer);
    Settle();
    auto live = Live<T>();
    if (live.empty()) throw std::runtime_error("the panel did not open");
    return *live.back();
  }
  static int DailyCount() { return engine::Prefs::GetInt(DailyGiftPanel::TimesKey()); }
};

// A fresh day: 2000 coins and 500 gems for the first video; the second counts only; the third pays 4000
// and 1000. Each counted video raises the event with the day's count and closes the panel.
TEST_F(GiftPanelsTest, TheDailyGiftPaysTheFirstAndThirdVideoOfTheDay) {
  struct Step {
    const char* coins;
    const char* gems;
    const char* counter;
    int paidCoins, paidGems;
  };
  const Step steps[] = {{"x2000", "x500", "0/1", 2000, 500}, {"x4000", "x1000", "0/2", 0, 0}, {"x4000", "x1000", "1/2", 4000, 1000}};
  std::vector<int> raised;
  EventController::getDailyGiftRewardEvent.Add([&](int times) { raised.push_back(times); });
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("video " + std::to_string(i + 1));
    DailyGiftPanel& panel = Open<DailyGiftPanel>();
    EXPECT_EQ(panel.coinCountText->text(), steps[i].coins);
    EXPECT_EQ(panel.gemCountText->text(), steps[i].gems);
    EXPECT_EQ(panel.adCountText->text(), steps[i].counter);
    const int coins = GameManager::coin(), gems = GameManager::gem();
    PressWithVideo(panel, "getBtn", Video::watched);
    EXPECT_EQ(GameManager::coin() - coins, steps[i].paidCoins);
    EXPECT_EQ(GameManager::gem() - gems, steps[i].paidGems);
    EXPECT_EQ(DailyCount(), i + 1);
    EXPECT_FALSE(Alive(&panel));
    Frames(1);
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 3}));
}

TEST_F(GiftPanelsTest, ADailyGiftVideoNotWatchedChangesNothingAndThePanelStays) {
  for (Video v : {Video::closedEarly, Video::none}) {
    SCOPED_TRACE(Name(v));
    DailyGiftPanel& panel = Open<DailyGiftPanel>();
    const int coins = GameManager::coin(), gems = GameManager::gem();
    PressWithVideo(panel, "getBtn", v);
    Frames(1);
    EXPECT_EQ(GameManager::coin(), coins);
    EXPECT_EQ(GameManager::gem(), gems);
    EXPECT_EQ(DailyCount(), 0);
    EXPECT_TRUE(Alive(&panel));
    engine::Ref<DailyGiftPanel> ref(&panel);
    Click(panel, "closeBtn");
    Frames(1);
    EXPECT_FALSE(ref);
  }
}

// Two panels opened on a fresh day: the first video pays the first gift; the second panel's video is the
// day's second, which pays nothing, whatever that panel showed when it opened.
TEST_F(GiftPanelsTest, TwoOpenDailyGiftPanelsPayWhatTheCountSaysAtTheGrant) {
  DailyGiftPanel& first = Open<DailyGiftPanel>();
  DailyGiftPanel& second = Open<DailyGiftPanel>();
  ASSERT_NE(&first, &second);
  const int coins = GameManager::coin();
  PressWithVideo(first, "getBtn", Video::watched);
  PressWithVideo(second, "getBtn", Video::watched);
  EXPECT_EQ(GameManager::coin(), coins + 2000);
  EXPECT_EQ(DailyCount(), 2);
}

// Opened before midnight with two videos counted, watched after it: the grant counts for the new day, as
// its first video, and yesterday's count stays.
TEST_F(GiftPanelsTest, ADailyGiftWatchedAfterMidnightCountsForTheNewDay) {
  ClockAt(10, 23, 59);
  const std::string yesterday = DailyGiftPanel::TimesKey();
  engine::Prefs::SetInt(yesterday, 2);
  DailyGiftPanel& panel = Open<DailyGiftPanel>();
  EXPECT_EQ(panel.adCountText->text(), "1/2");
  ClockAt(11, 0, 1);
  const int coins = GameManager::coin(), gems = GameManager::gem();
  PressWithVideo(panel, "getBtn", Video::watched);
  EXPECT_EQ(GameManager::coin(), coins + 2000);
  EXPECT_EQ(GameManager::gem(), gems + 500);
  EXPECT_NE(DailyGiftPanel::TimesKey(), yesterday);
  EXPECT_EQ(DailyCount(), 1);
  EXPECT_EQ(engine::Prefs::GetInt(yesterday), 2);
}

// The day's count is in the store when the payment is saved, and once three videos are counted a panel
// still open pays nothing more.
TEST_F(GiftPanelsTest, TheDailyCountIsWrittenWithThePaymentAndEndsAtThree) {
  std::vector<int> countAtSave;
  GameManager::onGemChanged.Add([&](int) { countAtSave.push_back(DailyCount()); });
  DailyGiftPanel& late = Open<DailyGiftPanel>();
  for (int i = 0; i < 3; ++i) {
    PressWithVideo(Open<DailyGiftPanel>(), "getBtn", Video::watched);
    Frames(1);
  }
  EXPECT_EQ(countAtSave, (std::vector<int>{1, 3}));
  const int coins = GameManager::coin();
  PressWithVideo(late, "getBtn", Video::watched);
  EXPECT_EQ(GameManager::coin(), coins);
  EXPECT_EQ(DailyCount(), 3);
  EXPECT_FALSE(Alive(&late));
}

TEST_F(GiftPanelsTest, TheNewGiftForExactly4000GemsAfterVideosHandsOverBoth) {
  engine::Prefs::SetInt(NewGiftPanel::kTimesKey, 2);
  GameManager::AddGem(4000 - GameManager::gem(), "test");
  std::vector<int> raised;
  EventController::getNewGiftRewardEvent.Add([&](int times) { raised.push_back(times); });
  NewGiftPanel& panel = Open<NewGiftPanel>();
  EXPECT_EQ(panel.adCountText->text(), "2/3");
  ASSERT_EQ(panel.weapon, &Weapon("w8"));
  ASSERT_EQ(panel.motor, &Motor("m11"));
  Click(panel, "getBtn");
  Click(panel, "getBtn");
  EXPECT_EQ(GameManager::gem(), 0);
  EXPECT_TRUE(Weapon("w8").getted);
  EXPECT_TRUE(Motor("m11").getted);
  EXPECT_EQ(engine::Prefs::GetInt(NewGiftPanel::kTimesKey), 3);
  EXPECT_EQ(raised, std::vector<int>{3});
  EXPECT_FALSE(Alive(&panel));
  EXPECT_NE(ShopManager::Instance().selectedWeapon(), &Weapon("w8")) << "the gift's items are not selected";
}

TEST_F(GiftPanelsTest, TheNewGiftWithTooFewGemsShowsTheToastAndBuysNothing) {
  GameManager::AddGem(3999 - GameManager::gem(), "test");
  NewGiftPanel& panel = Open<NewGiftPanel>();
  Click(panel, "getBtn");
  Frames(2);
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "Not enough gems!");
  EXPECT_EQ(GameManager::gem(), 3999);
  EXPECT_FALSE(Weapon("w8").getted);
  EXPECT_TRUE(Alive(&panel));
}

// Three watched videos on different days hand over both items at the third; a video not watched counts
// nothing and keeps the panel open.
TEST_F(GiftPanelsTest, TheThirdNewGiftVideoHandsOverBothWheneverItComes) {
  for (int day = 10; day < 13; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    ClockAt(day, 9);
    for (Video v : {Video::closedEarly, Video::none}) {
      NewGiftPanel& panel = Open<NewGiftPanel>();
      PressWithVideo(panel, "adBtn", v);
      EXPECT_TRUE(Alive(&panel));
      EXPECT_EQ(engine::Prefs::GetInt(NewGiftPanel::kTimesKey), day - 10);
      Click(panel, "closeBtn");
      Frames(1);
    }
    NewGiftPanel& panel = Open<NewGiftPanel>();
    EXPECT_EQ(panel.adCountText->text(), std::to_string(day - 10) + "/3");
    PressWithVideo(panel, "adBtn", Video::watched);
    EXPECT_EQ(engine::Prefs::GetInt(NewGiftPanel::kTimesKey), day - 9);
    EXPECT_EQ(Weapon("w8").getted, day == 12);
    EXPECT_EQ(Motor("m11").getted, day == 12);
    EXPECT_FALSE(Alive(&panel));
    Frames(1);
  }
}

// A second panel open while the first hands the gift over charges nothing when bought from.
TEST_F(GiftPanelsTest, ASecondNewGiftPanelCannotSellTheGiftAgain) {
  GameManager::AddGem(9000, "test");
  NewGiftPanel& first = Open<NewGiftPanel>();
  NewGiftPanel& second = Open<NewGiftPanel>();
  const int gems = GameManager::gem();
  Click(first, "getBtn");
  Click(second, "getBtn");
  EXPECT_EQ(GameManager::gem(), gems - 4000);
  EXPECT_FALSE(Alive(&second));
}

// The platform never reports an opening from the side bar: only the invitation shows. The claim pays 100
// gems once per local day, marks the day and raises the side-bar event; a second claim that day pays
// nothing and raises nothing.
TEST_F(GiftPanelsTest, TheSideBarGemsArePaidOnceADay) {
  int raised = 0;
  int gemsAtEvent = -1;
  EventController::getSideBarRewardEvent.Add([&] {
    ++raised;
    gemsAtEvent = GameManager::gem();
    EXPECT_EQ(engine::Prefs::GetInt(SideBarPanel::RewardKey()), 1) << "the event comes after the day is marked";
  });
  SideBarPanel& shown = Open<SideBarPanel>();
  EXPECT_FALSE(shown.getRewardBtn->node().activeSelf());
  EXPECT_TRUE(shown.goToSideBarBtn->node().activeSelf());
  Click(shown, "goToSideBarBtn");
  EXPECT_FALSE(Alive(&shown));
  Frames(1);
  struct Claim {
    int day;
    int paid;
  };
  for (Claim c : {Claim{10, 100}, Claim{10, 0}, Claim{11, 100}}) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    ClockAt(c.day, 10);
    SideBarPanel& panel = Open<SideBarPanel>();
    const int gems = GameManager::gem(), before = raised;
    panel.ClickGetReward();
    panel.ClickGetReward();
    EXPECT_EQ(GameManager::gem() - gems, c.paid);
    EXPECT_EQ(raised - before, c.paid ? 1 : 0);
    if (c.paid) {
      EXPECT_EQ(gemsAtEvent, gems + c.paid) << "the event comes after the gems";
    }
    EXPECT_EQ(engine::Prefs::GetInt(SideBarPanel::RewardKey()), 1);
    EXPECT_FALSE(Alive(&panel));
    Frames(1);
  }
}

TEST_F(GiftPanelsTest, TheTrialGiftNoticeIsConfirmedOnceAndGrantsNothing) {
  TrailGiftPanel& panel = Open<TrailGiftPanel>();
  EXPECT_EQ(TextOf(panel, "@3030"), "OK");
  const int coins = GameManager::coin(), gems = GameManager::gem();
  Click(panel, "getBtn");
  Click(panel, "getBtn");
  EXPECT_EQ(engine::Prefs::GetInt(TrailGiftPanel::kGotKey), 1);
  EXPECT_FALSE(Alive(&panel));
  EXPECT_EQ(GameManager::coin(), coins);
  EXPECT_EQ(GameManager::gem(), gems);
}

}  // namespace
}  // namespace halvik
