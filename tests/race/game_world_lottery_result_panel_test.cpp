// The star-war lottery result: the big prize's odds by the small prizes since the last one, what each
// pick pays, the extra pick and the replay bought with videos, the way home, and presses after the
// popup has started to leave.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/random.h"
#include "features/one_life_fixture.h"
#include "framework/panex_atlas.h"
#include "framework/tips.h"
#include "home/share_box.h"
#include "race/game_world_lottery_result_panel.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using Panel = GameWorldLotteryResultPanel;
using testing_support::ExpectLog;

// Drives the lottery popup through its three states: a pick in lottery pays a prize, then a small
// prize moves to tryLotteryAgain and the big one straight to tryPlayAgain. The tests set the
// stored count of small prizes, open the popup, press a cell or a named button, then read the
// balances, texts, tracked events and the scene mode asked for. The derived fixtures fix the
// outcome of a draw through the cycle length. Tests that loop destroy the popup at the end of a
// pass, because Open looks for a single live panel.
class LotteryResultTest : public one_life_test::OneLifeFixture {
 protected:
  void SetUp() override {
    OneLifeFixture::SetUp();
    engine::Scenes::Register("GameScene", [](engine::Scene&) {});
  }
  Panel& Open() {
    Panel::Create(*popupLayer);
    Settle();
    return Only<Panel>();
  }
  static engine::Node& Cell(Panel& panel, int i) { return *panel.vvgrids()->Child(i); }
  // Invokes the cell's handler directly with the button as sender, without asking whether the
  // button is enabled, so a pick in the wrong state still reaches the panel's own check.
  static void Pick(Panel& panel, int i) {
    CustomButton& button = *Cell(panel, i).Get<CustomButton>();
    button.onClickWithSender.Invoke(button);
  }
  // Child 0 of a cell is its closed face and child 1 the opened one; the amount is read from the
  // opened one, so it means something only after a pick.
  static std::string Count(Panel& panel, int i) { return TextOf(*Cell(panel, i).Child(1)->Get<engine::ui::Image>(), "count"); }
  static ShareBox& Share() { return *engine::Scenes::FindFirst<ShareBox>(true); }
  // The expectation has to be set before the press that leaves, since the error is logged while
  // that press is handled.
  static void ExpectReload() { ExpectLog(engine::LogLevel::Error, "overlay scene 'LoadingScene'"); }
};

// Every pick wins the big prize.
class LotteryBigPrizeTest : public LotteryResultTest {
 protected:
  // With a cycle of one, (n mod 1) + 1 over 1 is 1 for every count, so no draw can lose. It is set
  // in the constructor, which gtest runs before SetUp.
  LotteryBigPrizeTest() { lotteryTimes = 1; }
};

// A small prize all but always: the big prize's chance is (1/1000) to the 10th.
class LotterySmallPrizeTest : public LotteryResultTest {
 protected:
  LotterySmallPrizeTest() { lotteryTimes = 1000; }
};

// IsBigPrize takes the small prizes so far, the cycle length and a draw r, and wins while r is
// below the scaled chance. For n = 1 and L = 5, (2/5) to the 10th gives 104.9, so 104 wins and 105
// loses. A count of 6 wraps to 1 and has the same limit.
TEST(LotteryOddsTest, TheBigPrizeWinsByTheCycleAndTheDraw) {
  struct Case {
    int n, cycle, lastWinning;  // r up to lastWinning wins, lastWinning + 1 loses
  };
  // ((n mod L) + 1) / L to the 10th, times 1,000,000: 0.1, 104.9, 6046.6, 107374.2 for L = 5.
  for (Case c : {Case{0, 5, 0}, Case{1, 5, 104}, Case{2, 5, 6046}, Case{3, 5, 107374}, Case{6, 5, 104}}) {
    SCOPED_TRACE(c.n);
    EXPECT_TRUE(Panel::IsBigPrize(c.n, c.cycle, c.lastWinning));
    EXPECT_FALSE(Panel::IsBigPrize(c.n, c.cycle, c.lastWinning + 1));
  }
  // The last pick of a cycle is certain: 4 mod 5 and 9 mod 5 are both 4, so the chance is 5/5 and
  // even the highest draw, 999999, wins.
  for (int n : {4, 9}) EXPECT_TRUE(Panel::IsBigPrize(n, 5, 999999)) << n;
  for (int n : {0, 1, 7}) EXPECT_TRUE(Panel::IsBigPrize(n, 1, 999999)) << "a cycle of one always wins";
}

TEST_F(LotteryResultTest, OpensWithTheMotorcycleTheOddsAndOnlyTheHint) {
  GameManager::SetNewyearLotteryTimes(7);
  Panel& panel = Open();
  EXPECT_EQ(panel.state(), Panel::State::lottery);
  EXPECT_EQ(panel.starWarLevelIndex, 7);
  // The text shows the count within the cycle, 7 mod 5 = 2, without the extra one that the draw
  // adds; the pick itself is made at 3/5.
  EXPECT_EQ(TextOf(panel, "probabilityTips"), "Odds 2/5");
  EXPECT_EQ(TextOf(panel, "@29008"), "Beast");
  EXPECT_EQ(TextOf(panel, "nothanks"), "Home");
  EXPECT_EQ(TextOf(panel, "getfreeTryAgainText"), "Refill 3");
  EXPECT_EQ(panel.vvrewardIcon_Image()->sprite(), PanexAtlas::GetSprite("motor_road_runner"));
  EXPECT_TRUE(Shown(panel, "lotteryTips"));
  for (const char* hidden : {"nothanks", "getfreeLottery", "getfreeTryAgain", "challenge", "nothanksBtn"})
    EXPECT_FALSE(Shown(panel, hidden)) << hidden;
}

// The kind of small prize is random, so the test runs twelve seeds, tells the kind by which
// balance moved and checks everything else against it. The share reward is 30 percent rounded
// down: 95 coins give 28.5, so 28, and 40 gems give 12.
TEST_F(LotterySmallPrizeTest, ASmallPrizePaysItsRowOffersThirtyPercentToShareAndAdvancesTheCycle) {
  bool seenCoin = false, seenGem = false;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(seed);
    // Put back to 0 on each pass, so that one pick always leads to a count of 1 and the text "Odds
    // 1/1000".
    GameManager::SetNewyearLotteryTimes(0);
    Panel& panel = Open();
    const int coins = GameManager::coin(), gems = GameManager::gem();
    Pick(panel, 2);
    const bool coin = GameManager::coin() != coins;
    (coin ? seenCoin : seenGem) = true;
    EXPECT_EQ(GameManager::coin() - coins, coin ? 95 : 0);
    EXPECT_EQ(GameManager::gem() - gems, coin ? 0 : 40);
    EXPECT_EQ(Count(panel, 2), coin ? "+95" : "+40");
    EXPECT_EQ(Cell(panel, 2).Child(1)->Find("icon")->Get<engine::ui::Image>()->sprite(),
              PanexAtlas::GetSprite(coin ? "boxcoin" : "boxdiamond"));
    EXPECT_FALSE(Cell(panel, 2).Child(0)->activeSelf());
    EXPECT_TRUE(Cell(panel, 2).Child(1)->activeSelf());
    EXPECT_EQ(GameManager::newyearLotteryTimes(), 1);
    EXPECT_EQ(TextOf(panel, "probabilityTips"), "Odds 1/1000");
    EXPECT_EQ(panel.state(), Panel::State::tryLotteryAgain);
    EXPECT_TRUE(Shown(panel, "getfreeLottery"));
    EXPECT_EQ(Share().sharePlace, SharePlace::StarWarPrize);
    EXPECT_EQ(Share().rewardCount, coin ? 28 : 12);
    const progression_test::TrackedEvent* event = Last("gt_newyear_reward");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("newyear_rewardid"), coin ? "sc" : "sg");
    EXPECT_EQ(event->Param("newyear_rewardType"), "smallreward");
    engine::DestroyImmediate(&panel.node());
  }
  // Without this the loop could pass while paying the same kind of prize every time.
  EXPECT_TRUE(seenCoin && seenGem);
}

// A motorcycle not yet owned is granted and selected; one already owned turns into gems and leaves
// the selection alone. Both ways reset the count from 3 to 0, offer the same 1000 to share and
// skip the extra pick.
TEST_F(LotteryBigPrizeTest, TheBigPrizeGrantsTheMotorcycleOrItsGemsAndStartsANewCycle) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    if (owned) Motor("m5").Get("test");
    GameManager::SetNewyearLotteryTimes(3);
    // Selecting m1 first makes the change to m5 visible. Otherwise the second pass would start
    // with m5 still selected from the first.
    ShopManager::Instance().SetSelectedMotorcycle(&Motor("m1"));
    Panel& panel = Open();
    const int gems = GameManager::gem();
    Pick(panel, 0);
    EXPECT_TRUE(Motor("m5").getted);
    EXPECT_EQ(ShopManager::Instance().selectedMotorcycle() == &Motor("m5"), !owned);
    EXPECT_EQ(GameManager::gem() - gems, owned ? kLotteryGems : 0);
    // The amount is shown only when gems are paid; the motorcycle itself has no number.
    EXPECT_EQ(Cell(panel, 0).Child(1)->Find("count")->activeSelf(), owned);
    EXPECT_EQ(GameManager::newyearLotteryTimes(), 0);
    EXPECT_EQ(TextOf(panel, "probabilityTips"), "Won");
    EXPECT_EQ(panel.state(), Panel::State::tryPlayAgain);
    EXPECT_EQ(Share().sharePlace, SharePlace::StarWarBigPrize);
    EXPECT_EQ(Share().rewardCount, 1000);
    engine::DestroyImmediate(&panel.node());
  }
}

// The two failing endings come first and must leave the offer open with no extra pick counted. A
// watched video returns the panel to the lottery state once; after the second pick the offer does
// not come back.
TEST_F(LotterySmallPrizeTest, TheExtraPickNeedsAWatchedVideoAndComesOnce) {
  enum class Video { watched, closedEarly, none };
  for (Video video : {Video::closedEarly, Video::none, Video::watched}) {
    SCOPED_TRACE(static_cast<int>(video));
    GameManager::SetNewyearLotteryTimes(0);
    Panel& panel = Open();
    Pick(panel, 0);
    // With no video available the press is refused at once, so there is no ending to send for that
    // case. Availability is restored below for the next pass.
    shopApp->rewardedAvailable = video != Video::none;
    Click(panel, "getfreeLottery");
    if (video == Video::watched) FinishVideo();
    if (video == Video::closedEarly) CloseVideoEarly();
    shopApp->rewardedAvailable = true;
    if (video != Video::watched) {
      EXPECT_EQ(panel.state(), Panel::State::tryLotteryAgain);
      EXPECT_EQ(panel.lotteryAddTimes, 0);
      engine::DestroyImmediate(&panel.node());
      continue;
    }
    EXPECT_EQ(panel.state(), Panel::State::lottery);
    EXPECT_EQ(panel.lotteryAddTimes, 1);
    Pick(panel, 0);  // an opened cell may be picked again
    // The extra pick counts like the first one, so the count goes from 0 through 1 to 2.
    EXPECT_EQ(GameManager::newyearLotteryTimes(), 2);
    EXPECT_EQ(panel.state(), Panel::State::tryPlayAgain);
    EXPECT_FALSE(Shown(panel, "getfreeLottery"));
    const int coins = GameManager::coin(), gems = GameManager::gem();
    // A third pick, on a cell still closed, must pay nothing, leave the cell closed and only raise
    // a toast.
    Pick(panel, 1);
    EXPECT_EQ(GameManager::coin(), coins);
    EXPECT_EQ(GameManager::gem(), gems);
    EXPECT_FALSE(Cell(panel, 1).Child(1)->activeSelf());
    Frames(2);  // the toast's layout arrives
    ASSERT_TRUE(Tips::sLastTips);
    EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "No pick");
  }
}

// The first accepted press decides the way out: the second press must not take another charge, and
// the home press after it must neither change the mode nor show an interstitial. The charges go
// from 3 to 2.
TEST_F(LotteryBigPrizeTest, AnotherRaceSpendsOneChargeHoweverOftenItIsPressed) {
  Panel& panel = Open();
  Pick(panel, 0);
  ASSERT_TRUE(Shown(panel, "challenge"));
  EXPECT_EQ(TextOf(panel, "challengeText"), "Again 3/3");
  ExpectReload();
  Click(panel, "challenge");
  Click(panel, "challenge");
  Click(panel, "nothanks");
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 2);
  EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::newyear);
  EXPECT_EQ(Interstitials(), 0);
}

TEST_F(LotteryBigPrizeTest, WithoutChargesTheReplayVideoRefillsThemAndSpendsOne) {
  enum class Video { watched, closedEarly, none };
  for (Video video : {Video::closedEarly, Video::none, Video::watched}) {
    SCOPED_TRACE(static_cast<int>(video));
    // On the later passes the charges are already 0, so this also shows that spending at zero does
    // not take them below it.
    for (int i = 0; i < 3; ++i) GameManager::UseChallenge();
    ASSERT_EQ(GameManager::newyearRemainChallengeTimes(), 0);
    Panel& panel = Open();
    Pick(panel, 0);
    ASSERT_TRUE(Shown(panel, "getfreeTryAgain"));
    EXPECT_FALSE(Shown(panel, "challenge"));
    shopApp->rewardedAvailable = video != Video::none;
    if (video == Video::watched) ExpectReload();
    Click(panel, "getfreeTryAgain");
    if (video == Video::watched) FinishVideo();
    if (video == Video::closedEarly) CloseVideoEarly();
    shopApp->rewardedAvailable = true;
    // A watched video refills to 3 and the replay spends one at once, which leaves 2. The other
    // endings leave 0 and the popup stays.
    EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), video == Video::watched ? 2 : 0);
    EXPECT_EQ(panel.leaving(), video == Video::watched);
    if (video == Video::watched) {
      EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::newyear);
    }
    engine::DestroyImmediate(&panel.node());
  }
}

// The reverse of the replay case: once home is accepted, a second home press adds no interstitial,
// and a late replay press takes no charge and does not turn the mode back to newyear.
TEST_F(LotteryBigPrizeTest, HomeShowsTheInterstitialOnceAndLeavesTheChargesAlone) {
  Panel& panel = Open();
  Pick(panel, 0);
  ExpectReload();
  Click(panel, "nothanks");
  Click(panel, "nothanks");
  Click(panel, "challenge");
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 3);
  EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::normal);
}

// The channel is set before the popup opens because the panel chooses its home button by it. The
// extra pick then takes the panel through further state changes, after which one press must still
// show just one interstitial.
TEST_F(LotterySmallPrizeTest, OnTheWeixinChannelThePlainHomeButtonStandsInAndIsBoundOnce) {
  UseChannel(ChannelType::Weixin);
  Panel& panel = Open();
  Pick(panel, 0);
  EXPECT_TRUE(Shown(panel, "nothanksBtn"));
  EXPECT_FALSE(Shown(panel, "nothanks"));
  EXPECT_EQ(panel.vvbuttons()->localPosition().x, -120);
  Click(panel, "getfreeLottery");
  FinishVideo();
  Pick(panel, 1);  // the state changes twice more
  ExpectReload();
  Click(panel, "nothanksBtn");
  EXPECT_EQ(Interstitials(), 1);
}

}  // namespace
}  // namespace halvik
