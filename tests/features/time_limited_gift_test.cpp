// The time-limited gift on its shipped layout: who takes part, the hidden and shown periods on real
// time across home pages, the draw between the weapon offer and the gem pack, and the video paths: a
// watched video pays once, an unwatched one pays nothing, and either way the gift comes back hidden.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "features/time_limited_gift.h"
#include "framework/sample_sound_2d.h"
#include "home/home_fixture.h"
#include "platform/sdk_controller.h"
#include "progression/theme_manager.h"

namespace halvik {
namespace {

using State = TimeLimitedGift::State;

class TimeLimitedGiftTest : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
    Qualify(4, 3);
    Frames(1, 5);  // the run has been going for a while
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    HomeFixture::TearDown();
  }
  void WriteTables() override {
    HomeFixture::WriteTables();
    using progression_test::Row;
    progression_test::SetTable<StringTemplate>({Row<StringTemplate>({{"key", "@130001"}, {"text", "Top weapon"}}),
                                                Row<StringTemplate>({{"key", "@130002"}, {"text", "Gem pack"}}),
                                                Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
                                                Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}})});
  }
  static void Qualify(int played, int dailyGiftVideos) {
    SDKControllerBase::SetInt("gamePlayTimes", played);
    ThemeManager::Reset();
    SDKControllerBase::SetInt("DailyGift_" + engine::Clock::TodayText(), dailyGiftVideos);
  }
  // A home page with the gift, its start step run.
  TimeLimitedGift* HomePage() {
    if (home) engine::Destroy(home);
    home = &engine::Node::Create("Canvas");
    home->Add<engine::ui::Canvas>();
    auto layout = engine::Assets::Load<engine::ObjectTemplate>("UI/Prefabs/TimeLimitedGift");
    engine::Ref<TimeLimitedGift> gift(engine::Templates::Instantiate(*layout, home).Get<TimeLimitedGift>());
    Frames(1);
    return gift.get();
  }
  // Seconds of real time in one frame.
  void Pass(float seconds) { Frames(1, seconds); }
  static bool Visible(TimeLimitedGift& gift) {
    return gift.canvasGroup->alpha() == 1 && gift.canvasGroup->blocksRaycasts() && gift.canvasGroup->interactable();
  }
  static ShopDataWeapon& Selected() { return *ShopManager::Instance().selectedWeapon(); }
  static void Press(TimeLimitedGift& gift) { gift.btn->onClick.Invoke(); }

  engine::Node* home = nullptr;
};

TEST_F(TimeLimitedGiftTest, PlayersBeforeTheirFourthLevelOrWithoutThreeDailyVideosNeverSeeIt) {
  struct Case {
    int played;
    int videos;
  };
  for (Case c : {Case{3, 3}, Case{4, 2}}) {
    SCOPED_TRACE(std::to_string(c.played) + " levels, " + std::to_string(c.videos) + " videos");
    Qualify(c.played, c.videos);
    TimeLimitedGift* gift = HomePage();
    EXPECT_EQ(gift, nullptr);
    EXPECT_EQ(TimeLimitedGift::state, State::None);
    EXPECT_EQ(TimeLimitedGift::lastTime, 0);
  }
}

TEST_F(TimeLimitedGiftTest, TheFirstOfferComesAMinuteAfterTheFirstHomePageAndLastsTwoMinutes) {
  TimeLimitedGift* gift = HomePage();
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(TimeLimitedGift::state, State::隐藏);
  EXPECT_FALSE(Visible(*gift));
  Pass(59);
  EXPECT_FALSE(Visible(*gift));
  Pass(1.5f);
  ASSERT_TRUE(Visible(*gift));
  Frames(1);
  EXPECT_EQ(gift->timeLabel->text(), "02:00");
  Pass(61);
  EXPECT_EQ(gift->timeLabel->text(), "00:59");
  Pass(60);
  EXPECT_FALSE(Visible(*gift));
  EXPECT_EQ(TimeLimitedGift::state, State::隐藏);
}

TEST_F(TimeLimitedGiftTest, ThePeriodGoesOnAcrossHomePagesAndADeathBringsAnOfferAtOnce) {
  HomePage();
  Pass(61);  // an offer is up
  ASSERT_NE(TimeLimitedGift::state, State::隐藏);
  // A long race without a home page: the next home page ends the offer in its first frame.
  engine::Destroy(home);
  home = nullptr;
  Frames(1);
  Pass(300);
  TimeLimitedGift* gift = HomePage();
  Frames(1);
  EXPECT_EQ(TimeLimitedGift::state, State::隐藏);
  EXPECT_FALSE(Visible(*gift));
  // Back from a death while hidden: a new offer at once, the flag used up.
  TimeLimitedGift::OnHostDeadBack();
  gift = HomePage();
  EXPECT_TRUE(Visible(*gift));
  EXPECT_FALSE(TimeLimitedGift::IsNeedForceReRoll);
}

TEST_F(TimeLimitedGiftTest, TheDrawOffersTheWeaponUnlessItIsAtItsTopLevel) {
  TimeLimitedGift* gift = HomePage();
  int weaponOffers = 0;
  for (int i = 0; i < 60; ++i) {
    gift->ReRollGift();
    if (TimeLimitedGift::state == State::永久满级) {
      ++weaponOffers;
      EXPECT_EQ(gift->numberLabel->text(), "MAX");
      EXPECT_EQ(gift->weaponData, &Selected());
    } else {
      EXPECT_EQ(gift->numberLabel->text(), "×100");
    }
  }
  EXPECT_GT(weaponOffers, 5);
  EXPECT_LT(weaponOffers, 35);
  while (!Selected().isMaxLevel()) Selected().Upgrade("test");
  for (int i = 0; i < 30; ++i) {
    gift->ReRollGift();
    EXPECT_EQ(TimeLimitedGift::state, State::钻石礼包);
  }
}

TEST_F(TimeLimitedGiftTest, EachVideoEndingPaysAtMostOnceAndBringsTheGiftBackHidden) {
  struct Case {
    const char* name;
    bool watched;
    int packs;  // packs taken before
    int gems;   // paid
  };
  const Case cases[] = {
      {"first pack watched", true, 0, 100},
      {"second pack watched", true, 1, 141},
      {"fifth pack watched", true, 4, 223},
      {"closed early", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager::SetTimeLimitedGemGiftGetCount(c.packs);
    while (!Selected().isMaxLevel()) Selected().Upgrade("test");  // gem packs only
    TimeLimitedGift* gift = HomePage();
    gift->ReRollGift();
    ASSERT_TRUE(Visible(*gift));
    const int gems = GameManager::gem();
    Press(*gift);
    EXPECT_FALSE(gift->enabled());
    Press(*gift);  // the video is still playing: a second press is no second request
    Pass(500);     // the offer cannot time out meanwhile
    EXPECT_TRUE(Visible(*gift));
    const float before = TimeLimitedGift::lastTime;
    if (c.watched) {
      FinishVideo();
    } else {
      CloseVideoEarly();
    }
    CloseVideoEarly();  // a stray close later changes nothing
    EXPECT_EQ(GameManager::gem(), gems + c.gems);
    EXPECT_EQ(GameManager::timeLimitedGemGiftGetCount(), c.packs + (c.watched ? 1 : 0));
    EXPECT_TRUE(gift->enabled());
    EXPECT_FALSE(gift->videoPending());
    EXPECT_FALSE(Visible(*gift));
    EXPECT_EQ(TimeLimitedGift::state, State::隐藏);
    EXPECT_GT(TimeLimitedGift::lastTime, before);
    // A new hidden period: no offer for another minute.
    Pass(30);
    EXPECT_FALSE(Visible(*gift));
  }
}

TEST_F(TimeLimitedGiftTest, AWatchedWeaponOfferRaisesTheSelectedWeaponToItsTopLevel) {
  TimeLimitedGift* gift = HomePage();
  for (int i = 0; i < 100 && TimeLimitedGift::state != State::永久满级; ++i) gift->ReRollGift();
  ASSERT_EQ(TimeLimitedGift::state, State::永久满级);
  ASSERT_FALSE(Selected().isMaxLevel());
  const int gems = GameManager::gem();
  Press(*gift);
  FinishVideo();
  EXPECT_TRUE(Selected().isMaxLevel());
  EXPECT_EQ(GameManager::gem(), gems);
  EXPECT_FALSE(Visible(*gift));
}

}  // namespace
}  // namespace halvik
