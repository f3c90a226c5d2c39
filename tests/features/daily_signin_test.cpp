// The daily sign-in popup: the five-slot window around the next row, the claim of each row kind plainly
// or after a video (multiplied coins and gems, an item at its top level), the countdown that offers the
// next row at midnight, and one payment per row however the presses come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily_fixture.h"
#include "features/daily_signin_button.h"
#include "features/daily_signin_page.h"
#include "support/log_watch.h"
#include "platform/publish_setting.h"

namespace halvik {
namespace {

using daily_test::DailyFixture;

constexpr engine::Color32 kNext{120, 233, 101, 255};

class DailySigninTest : public DailyFixture {
 protected:
  // Sign-in progress as GameManager holds it: `claimed` rows, the next one open now or at midnight.
  static void Progress(int claimed, bool waiting) {
    GameManager::sSigninTimes = claimed;
    GameManager::sNextSigninTime = waiting ? GameManager::nextDay00Time() : 0;
  }
  SigninPage& Open(std::function<void()> onClose = nullptr, std::function<void(bool)> changed = nullptr) {
    SigninPage::Create(popupLayer, std::move(onClose), std::move(changed));
    Settle();
    return Only<SigninPage>();
  }
  static engine::Node& Slot(SigninPage& page, int i) { return *page.items.at(static_cast<std::size_t>(i)); }
  static std::string SlotText(SigninPage& page, int i, const std::string& name) {
    return HalvikUtils::FindComponent<engine::ui::Text>(&Slot(page, i), name)->text();
  }
  static bool Highlighted(SigninPage& page, int i) {
    return engine::Color32(HalvikUtils::FindComponent<engine::ui::Image>(&Slot(page, i), "bg")->color()) == kNext;
  }
  static bool Claimed(SigninPage& page, int i) { return HalvikUtils::FindNodeByName(&Slot(page, i), "getted")->activeSelf(); }
  static void SetToggle(SigninPage& page, bool on) {
    Child(page, "cancelAdsToggle").Get<engine::ui::Toggle>()->SetIsOn(on);
  }
  int Method(const std::string& method) const {
    int n = 0;
    for (const auto& e : events) n += e.name == "gt_get_coins" && e.Param("method") == method;
    return n;
  }
};

TEST_F(DailySigninTest, TheWindowShowsFiveRowsAroundTheNextOne) {
  struct Case {
    int claimed;
    bool waiting;
    int firstDay;      // the day number of slot 0
    int highlighted;   // -1: none
    int claimedSlots;  // slots 0 .. claimedSlots-1 carry the claimed mark
    bool countdown;
    bool completed;
  };
  const Case cases[] = {
      {0, false, 1, 0, 0, false, false},
      {4, false, 1, 4, 4, false, false},
      {5, true, 6, 0, 0, true, false},
      {7, true, 6, 2, 2, true, false},
      {10, false, 6, -1, 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("claimed " + std::to_string(c.claimed));
    Progress(c.claimed, c.waiting);
    SigninPage& page = Open();
    for (int i = 0; i < SigninPage::kSlots; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      EXPECT_EQ(SlotText(page, i, "title"), "Day " + std::to_string(c.firstDay + i));
      EXPECT_EQ(Highlighted(page, i), i == c.highlighted);
      EXPECT_EQ(Claimed(page, i), i < c.claimedSlots);
    }
    EXPECT_EQ(Child(page, "remainingTime").parent()->activeSelf(), c.countdown);
    EXPECT_EQ(Shown(page, "completed"), c.completed);
    EXPECT_EQ(TextOf(page, "completed"), "Claimed");
    const bool offered = !c.waiting && !c.completed;
    EXPECT_EQ(Shown(page, "cancelAdsToggle"), offered);
    EXPECT_EQ(Shown(page, "getfree") || Shown(page, "getLevelAll") || Shown(page, "getReward"), offered);
    Click(page, "close");
    Frames(1);
  }
}

TEST_F(DailySigninTest, SlotsShowTheirRowsCountsAndIcons) {
  SigninPage& page = Open();
  EXPECT_EQ(SlotText(page, 0, "count"), "x 100");
  EXPECT_EQ(SlotText(page, 1, "count"), "x 20");
  EXPECT_EQ(SlotText(page, 2, "count"), "") << "an item row shows no count";
  auto icon = [&](int i) { return HalvikUtils::FindComponent<engine::ui::Image>(&Slot(page, i), "icon"); };
  ASSERT_TRUE(icon(2)->sprite());
  EXPECT_EQ(icon(2)->node().Get<engine::ui::Rect>()->offsetMin().y, 0.0f);
  EXPECT_EQ(icon(0)->node().Get<engine::ui::Rect>()->offsetMin().y, 40.0f);
  EXPECT_EQ(TextOf(page, "multiple"), "x3");
  EXPECT_EQ(TextOf(page, "getfreeCount"), "300");
  EXPECT_EQ(TextOf(page, "cancelAdsText"), "Multiply");
}

// Coin row 0 (100) and gem row 1 (20): the video pays three times the row, the plain claim the row; a
// video closed early or not available pays nothing and leaves the row on offer.
TEST_F(DailySigninTest, CoinAndGemRowsPayPlainlyOrMultipliedAfterAWatchedVideo) {
  struct Case {
    int row;
    bool plain;
    Video video;
    int coins, gems;
  };
  const Case cases[] = {
      {0, false, Video::watched, 300, 0},  {0, false, Video::closedEarly, 0, 0}, {0, false, Video::none, 0, 0},
      {0, true, Video::none, 100, 0},      {1, false, Video::watched, 0, 60},    {1, true, Video::none, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + (c.plain ? " plain" : std::string(" video ") + Name(c.video)));
    Progress(c.row, false);
    events.clear();
    const int coins = GameManager::coin(), gems = GameManager::gem();
    SigninPage& page = Open();
    if (c.plain) {
      SetToggle(page, false);
      EXPECT_TRUE(Shown(page, "getReward"));
      EXPECT_FALSE(Shown(page, "getfree"));
      Click(page, "getReward");
    } else {
      EXPECT_TRUE(Shown(page, "getfree"));
      EXPECT_FALSE(Shown(page, "getReward"));
      PressWithVideo(page, "getfree", c.video);
    }
    EXPECT_EQ(GameManager::coin() - coins, c.coins);
    EXPECT_EQ(GameManager::gem() - gems, c.gems);
    const bool paid = c.coins + c.gems > 0;
    EXPECT_EQ(GameManager::sSigninTimes, c.row + (paid ? 1 : 0));
    EXPECT_EQ(Method(c.plain ? "signin" : "signin_ad"), paid ? 1 : 0);
    if (paid) {
      EXPECT_EQ(Last("gt_activity")->Param("ext"), c.plain ? "1" : "3");
      EXPECT_EQ(Last("gt_activity")->Param("reward_num"), c.row == 0 ? "100" : "20");
      EXPECT_FALSE(Shown(page, "getfree")) << "the next row waits for midnight";
      EXPECT_TRUE(Child(page, "remainingTime").parent()->activeSelf());
    } else {
      EXPECT_TRUE(Shown(page, "getfree")) << "the row stays on offer";
    }
    Click(page, "close");
    Frames(1);
  }
}

TEST_F(DailySigninTest, ItemRowsGiveTheItemSelectedAndAtTheTopLevelAfterAVideo) {
  ASSERT_FALSE(Weapon("w2").getted);
  std::vector<bool> changed;
  Progress(2, false);
  SigninPage& page = Open(nullptr, [&](bool weapon) { changed.push_back(weapon); });
  EXPECT_TRUE(Shown(page, "getLevelAll"));
  EXPECT_FALSE(Shown(page, "getfree"));
  EXPECT_EQ(TextOf(page, "cancelAdsText"), "Max level");
  PressWithVideo(page, "getLevelAll", Video::closedEarly);
  EXPECT_FALSE(Weapon("w2").getted);
  PressWithVideo(page, "getLevelAll", Video::watched);
  EXPECT_TRUE(Weapon("w2").getted);
  EXPECT_TRUE(Weapon("w2").isMaxLevel());
  EXPECT_EQ(ShopManager::Instance().selectedWeapon(), &Weapon("w2"));
  EXPECT_EQ(changed, std::vector<bool>{true});
  Click(page, "close");
  Frames(1);

  Progress(5, false);
  SigninPage& motorPage = Open(nullptr, [&](bool weapon) { changed.push_back(weapon); });
  SetToggle(motorPage, false);
  Click(motorPage, "getReward");
  EXPECT_TRUE(Motor("m2").getted);
  EXPECT_EQ(Motor("m2").level, 1) << "a plain claim keeps the item's level";
  EXPECT_EQ(ShopManager::Instance().selectedMotorcycle(), &Motor("m2"));
  EXPECT_EQ(changed, (std::vector<bool>{true, false}));
  EXPECT_EQ(Last("gt_activity")->Param("reward_name"), "motor");
}

// Row 0 claimed at noon: the countdown shows the twelve hours to midnight, and when midnight comes the
// popup offers row 1 without being reopened. The claim count and the opening time survive a restart.
TEST_F(DailySigninTest, TheNextRowOpensAtMidnightWhileThePopupIsOpen) {
  SigninPage& page = Open();
  SetToggle(page, false);
  Click(page, "getReward");
  EXPECT_EQ(TextOf(page, "remainingTimeCount"), "12:00:00");
  Click(page, "getReward");
  EXPECT_EQ(GameManager::sSigninTimes, 1) << "the next row is not open yet";
  ClockAt(10, 23, 59, 58);
  Seconds(1.0f);
  EXPECT_EQ(TextOf(page, "remainingTimeCount"), "00:00:02");
  ClockAt(11, 0, 0, 0);
  Seconds(1.0f);
  EXPECT_TRUE(Highlighted(page, 1));
  EXPECT_TRUE(Claimed(page, 0));
  EXPECT_TRUE(Shown(page, "cancelAdsToggle"));
  EXPECT_FALSE(Child(page, "remainingTime").parent()->activeSelf());
  Reopen();
  EXPECT_EQ(GameManager::sSigninTimes, 1);
  EXPECT_TRUE(GameManager::canSignin());
}

TEST_F(DailySigninTest, ChannelsWithoutTheAdToggleOfferThePlainClaim) {
  PublishSettingSO settings;
  settings.channelType = ChannelType::GooglePlay;
  PublishSettingData::Use(settings);
  SigninPage& page = Open();
  EXPECT_TRUE(Shown(page, "getReward"));
  EXPECT_FALSE(Shown(page, "getfree"));
  EXPECT_FALSE(Child(page, "cancelAdsToggle").Get<engine::ui::Toggle>()->isOn());
}

// Each row pays once: two plain presses in one frame, or a plain claim while a video plays (the video's
// end then pays nothing), or any press after the close.
TEST_F(DailySigninTest, ARowPaysOnceHoweverThePressesCome) {
  int closed = 0;
  const int coins = GameManager::coin();
  SigninPage& page = Open([&] { ++closed; });
  Click(page, "getfree");
  SetToggle(page, false);
  Click(page, "getReward");
  Click(page, "getReward");
  FinishVideo();
  EXPECT_EQ(GameManager::coin(), coins + 100);
  EXPECT_EQ(GameManager::sSigninTimes, 1);

  ClockAt(11, 8);
  Seconds(1.0f);
  ASSERT_TRUE(Shown(page, "getfree")) << "row 1 is on offer";
  Click(page, "close");
  Click(page, "close");
  const int gems = GameManager::gem();
  Click(page, "getReward");
  Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(GameManager::gem(), gems);
  EXPECT_EQ(GameManager::sSigninTimes, 1);
}

}  // namespace
}  // namespace halvik

namespace halvik {
namespace {

// The sign-in button's dot: on while a row is left and open, off from a claim until the next midnight
// (seen within a second), and off for good once every row is claimed.
TEST_F(DailySigninTest, TheSignInButtonDotShowsWhileARowIsOpen) {
  engine::Node& button = engine::Node::Create("signin", popupLayer);
  auto& signin = button.Add<GameWorldSigninButton>();
  Frames(2);
  EXPECT_EQ(signin.maxTimes, 10);
  ASSERT_TRUE(signin.dotHint) << "the dot layout is loaded onto the button";
  engine::Node& dot = *signin.dotHint;
  EXPECT_EQ(dot.name(), "HomeDotHint");
  EXPECT_EQ(dot.parent(), &button);
  EXPECT_TRUE(dot.activeSelf());
  GameManager::SetSigninTimes(1);
  EXPECT_FALSE(dot.activeSelf()) << "a claim turns the dot off at once";
  ClockAt(11, 0, 0, 1);
  Seconds(1.1f);
  EXPECT_TRUE(dot.activeSelf());
  GameManager::SetSigninTimes(10);
  ClockAt(12, 0, 0, 1);
  Seconds(1.1f);
  EXPECT_FALSE(dot.activeSelf());
}

}  // namespace
}  // namespace halvik
