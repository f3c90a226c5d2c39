// The one-life challenge panel: the redraw for each run state, the two ways to start, continuing, and
// collecting what a finished run cleared (once, with the claim cleared as it pays).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "features/one_life_fixture.h"
#include "framework/panex_atlas.h"
#include "features/one_life_panel.h"
#include "framework/tips.h"
#include "home/share_box.h"
#include "home/shop_tag.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using testing_support::ExpectLog;
using State = ChallengeManager::State;

// The tests bring the ChallengeManager singleton and the flag balance into a state, open the
// panel, press its buttons by node name and check the wallet, the run and the callbacks. The state
// has to be arranged before Open(), which lets the panel draw itself from it. The closed and
// motorChanged counters record the two callbacks handed to the panel. A test whose press enters
// the game calls ExpectReload() first, because that path logs an error.
class OneLifePanelTest : public one_life_test::OneLifeFixture {
 protected:
  void SetUp() override {
    OneLifeFixture::SetUp();
    // The scene gets a builder that adds nothing, so a start can load it by name without building
    // a race.
    engine::Scenes::Register("GameScene", [](engine::Scene&) {});
  }
  OneLifePanel& Open() {
    OneLifePanel::Create(popupLayer, [this] { ++closed; }, [this] { ++motorChanged; });
    Settle();
    return Only<OneLifePanel>();
  }
  // A run that ended with `cleared` levels behind it.
  static void Finished(int cleared) {
    ChallengeManager& run = ChallengeManager::instance();
    run.Start();
    // Nine clears go through Complete() one by one, with no Stop() afterwards. Fewer are made by
    // placing the level index and stopping there, so Finished(3) leaves three steps to collect and
    // Finished(0) leaves none.
    if (cleared >= 9) {
      for (int i = 0; i < 9; ++i) run.Complete();
      return;
    }
    run.SetLevelIndex(cleared);
    run.Stop();
  }
  static void SetFlags(int flags) {
    // Taking away the whole balance first makes the result exact: SetFlags(2) ends at 2 whatever
    // an earlier case left.
    GameManager::ReduceFlag(GameManager::flag(), "test");
    GameManager::AddFlag(flags, "test");
  }
  static std::string Button(OneLifePanel& panel) {
    // The names of all visible buttons are joined with a plus sign, so a match with one name also
    // proves the other three hidden.
    std::string shown;
    for (const char* name : {"challenge", "adsChallenge", "continue", "getRewards"})
      if (Shown(panel, name)) shown += (shown.empty() ? "" : "+") + std::string(name);
    return shown;
  }
  static bool Getted(OneLifePanel& panel, int cell) { return panel.vvgrids()->Child(cell)->Find("getted")->activeSelf(); }
  static void ExpectReload() { ExpectLog(engine::LogLevel::Error, "overlay scene 'LoadingScene'"); }
  int closed = 0, motorChanged = 0;
};

TEST_F(OneLifePanelTest, TheRedrawFollowsTheRunState) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string button;
    int marks;             // cells 0 .. marks-1 carry their claimed mark
    const char* selected;  // the parent of the frame on the current step, or "" when hidden
  };
  // The eight small cells are steps 0 to 7, so level index 8 puts the frame on bigItem. A run that
  // ended with nothing cleared has no claim and is drawn like no run at all.
  const Case cases[] = {
      {"no run, flags enough", [] { SetFlags(3); }, "challenge", 0, "cell0"},
      {"no run, flags short", [] { SetFlags(2); }, "adsChallenge", 0, "cell0"},
      {"level 4 under way", [] { RunAt(3, 2); }, "continue", 3, "cell3"},
      {"last level under way", [] { RunAt(8, 1); }, "continue", 8, "bigItem"},
      {"three cleared", [] { Finished(3); }, "getRewards", 3, ""},
      {"ended on its first level", [] { Finished(0); }, "challenge", 0, "cell0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlags(3);
    c.arrange();
    OneLifePanel& panel = Open();
    EXPECT_EQ(Button(panel), c.button);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Getted(panel, i), i < c.marks) << "cell " << i;
    // Cell 4 is the fifth step, and a step pays ten times its number: 5 * 10 = 50.
    EXPECT_EQ(TextOf(*panel.vvgrids()->Child(4)->Get<engine::ui::Image>(), "rewards"), "50");
    engine::Node& selected = *panel.vvselected();
    EXPECT_EQ(selected.activeSelf(), std::string(c.selected) != "");
    if (selected.activeSelf()) {
      EXPECT_EQ(selected.parent()->name(), c.selected);
      // The overhang must be the same four units under a small cell and under bigItem, so moving
      // the frame to another parent may not leave it with other offsets.
      EXPECT_EQ(panel.vvselected_Rect()->offsetMin(), engine::Vector2(-4, -4));
      EXPECT_EQ(panel.vvselected_Rect()->offsetMax(), engine::Vector2(4, 4));
    }
    // This stays at 3 even in the case that holds two flags, so the label shows the price of a
    // start and not the balance.
    EXPECT_EQ(TextOf(panel, "challengeFlagCount"), "×3");
    EXPECT_EQ(TextOf(panel, "timelimit"), "Early");
    engine::DestroyImmediate(&panel.node());
    // The manager outlives the panel, so the run, the claim and the level are reset before the
    // next case.
    ChallengeManager& run = ChallengeManager::instance();
    run.SetIsChallenging(false);
    run.SetCompletedLevelCount(0);
    run.SetLevelIndex(0);
  }
}

TEST_F(OneLifePanelTest, TheNinthStepShowsTheMotorcycleWithItsTagOrItsGemsOnceOwned) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    if (owned) Motor("m3").Get("test");
    OneLifePanel& panel = Open();
    ASSERT_TRUE(panel.mShopTag);
    EXPECT_EQ(panel.mShopTag->node().parent(), panel.vvShopTagNode().get());
    // The tag is created in both cases and merely switched off once the motorcycle is owned, which
    // is why the reference above must be set either way.
    EXPECT_EQ(panel.mShopTag->node().activeSelf(), !owned);
    EXPECT_EQ(panel.vvbigIcon_Image()->sprite(), PanexAtlas::GetSprite(owned ? "game_diamond5" : "motor_road_runner"));
    EXPECT_EQ(TextOf(panel, "bigRewards"), owned ? "900" : "");
    engine::DestroyImmediate(&panel.node());
  }
}

// Each start reloads the scene, so each case is a test of its own.
class OneLifeStartTest : public OneLifePanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneLifeStartTest, StartingForFlagsTakesThemOnce) {
  const int flags = GetParam();
  SetFlags(flags);
  OneLifePanel& panel = Open();
  ExpectReload();
  Click(panel, "challenge");
  Click(panel, "challenge");  // the same frame
  // With 6 flags a second start could be paid for, so a balance of 3 shows that the second press
  // was ignored. With 3 flags the balance must stop at 0.
  EXPECT_EQ(GameManager::flag(), flags - 3);
  EXPECT_TRUE(ChallengeManager::instance().isChallenging());
  EXPECT_EQ(ChallengeManager::instance().remainingTimes(), 3);
  EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::challenge);
}

// Exactly the cost, and enough for two starts.
INSTANTIATE_TEST_SUITE_P(Flags, OneLifeStartTest, ::testing::Values(3, 6));

TEST_F(OneLifePanelTest, FlagsShortAtThePressOnlyTellSo) {
  SetFlags(3);
  OneLifePanel& again = Open();
  // The panel still shows the button it chose at 3 flags, so the press itself has to check the
  // balance again.
  SetFlags(2);  // flags spent elsewhere after the redraw
  Click(again, "challenge");
  EXPECT_FALSE(ChallengeManager::instance().isChallenging());
  EXPECT_EQ(GameManager::flag(), 2);
  EXPECT_FALSE(LoadingScene::Loading);
  Frames(2);
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "Short of flags");
}

TEST_F(OneLifePanelTest, StartingByVideoNeedsItWatchedAndTakesNoFlags) {
  enum class Video { watched, closedEarly, none };
  // The watched case comes last because it starts a run and reloads the scene, while the other two
  // must leave no run behind.
  for (Video video : {Video::closedEarly, Video::none, Video::watched}) {
    SCOPED_TRACE(static_cast<int>(video));
    SetFlags(1);
    OneLifePanel& panel = Open();
    ASSERT_EQ(Button(panel), "adsChallenge");
    shopApp->rewardedAvailable = video != Video::none;
    if (video == Video::watched) ExpectReload();
    Click(panel, "adsChallenge");
    if (video == Video::watched) FinishVideo();
    if (video == Video::closedEarly) CloseVideoEarly();
    shopApp->rewardedAvailable = true;
    EXPECT_EQ(ChallengeManager::instance().isChallenging(), video == Video::watched);
    // The single flag must survive all three outcomes, the successful start included.
    EXPECT_EQ(GameManager::flag(), 1);
    engine::DestroyImmediate(&panel.node());
  }
  EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::challenge);
}

TEST_F(OneLifePanelTest, ContinuingEntersTheRunAtItsLevel) {
  RunAt(5, 2);
  OneLifePanel& panel = Open();
  ExpectReload();
  Click(panel, "continue");
  EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::challenge);
  EXPECT_EQ(ChallengeManager::instance().levelIndex(), 5);
}

TEST_F(OneLifePanelTest, CollectingPaysTheClearedStepsOnceAndClearsTheClaimAtOnce) {
  struct Case {
    int cleared;
    int gems;
    int challengeLev;
  };
  // Steps pay 10, 20, ... 80; the run's level index stays at the last level after all nine.
  for (Case c : {Case{3, 60, 4}, Case{8, 360, 9}}) {
    SCOPED_TRACE(c.cleared);
    SetFlags(3);
    Finished(c.cleared);
    OneLifePanel& panel = Open();
    const int gems = GameManager::gem();
    Click(panel, "getRewards");
    Click(panel, "getRewards");  // the same frame
    EXPECT_EQ(GameManager::gem(), gems + c.gems);
    // The default of -1 tells a missing key from a stored 0, so the claim must have been written
    // as zero and not just be absent.
    EXPECT_EQ(SDKControllerBase::GetInt("completedLevelCount", -1), 0) << "the claim is gone with the payment";
    const progression_test::TrackedEvent* event = Last("gt_challenge_reward");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("challenge_lev"), std::to_string(c.challengeLev));
    EXPECT_EQ(Count("gt_challenge_reward"), 1);
    EXPECT_FALSE(panel.vvgetRewards_CustomButton()->enabled());
    EXPECT_FALSE(panel.vvclose_CustomButton()->enabled());
    // Payment and redraw are separate steps: the old button stays visible but disabled until the
    // redraw, which has happened by the end of the 70 frames below.
    EXPECT_EQ(Button(panel), "getRewards") << "the redraw waits";
    Frames(70);
    EXPECT_EQ(Button(panel), "challenge");
    EXPECT_TRUE(panel.vvgetRewards_CustomButton()->enabled());
    EXPECT_TRUE(panel.vvclose_CustomButton()->enabled());
    engine::DestroyImmediate(&panel.node());
    // The event count above must be 1 per case, so the first case's event may not carry over.
    events.clear();
  }
}

TEST_F(OneLifePanelTest, AllNineClearedPayTheNinthAsGemsOnceTheMotorcycleIsOwned) {
  Motor("m3").Get("test");
  Finished(9);
  OneLifePanel& panel = Open();
  EXPECT_EQ(panel.vvbigItem_Image()->color(), engine::Color(1, 0.9f, 0, 1));
  ShareBox* share = engine::Scenes::FindFirst<ShareBox>(true);
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->sharePlace, SharePlace::ChallengeAllClearPrize);
  EXPECT_EQ(share->rewardCount, 1000);
  const int gems = GameManager::gem();
  Click(panel, "getRewards");
  // The first eight steps pay 10 + 20 + ... + 80 = 360, and the ninth adds its gem prize in place
  // of the motorcycle.
  EXPECT_EQ(GameManager::gem(), gems + 360 + kPrizeGems);
  EXPECT_EQ(motorChanged, 0);
}

TEST_F(OneLifePanelTest, AllNineClearedGrantTheMotorcycleAndClose) {
  Finished(9);
  OneLifePanel& panel = Open();
  const int gems = GameManager::gem();
  Click(panel, "getRewards");
  Click(panel, "getRewards");
  EXPECT_TRUE(Motor("m3").getted);
  EXPECT_EQ(ShopManager::Instance().selectedMotorcycle(), &Motor("m3"));
  EXPECT_EQ(motorChanged, 1);
  // The ninth step is paid with the motorcycle here, so the gems grow by the first eight steps
  // alone, and by one payment despite two presses.
  EXPECT_EQ(GameManager::gem(), gems + 360);
  EXPECT_EQ(ChallengeManager::instance().completedLevelCount(), 0);
  EXPECT_FALSE(Shown(panel, "frame"));
  // The prize display's own icon shows the motorcycle; the share box's icon keeps its currency.
  engine::Node& prizeIcon = *panel.vvrewardShow()->Find("rewardIcon");
  EXPECT_EQ(prizeIcon.Get<engine::ui::Image>()->sprite(), PanexAtlas::GetSprite("motor_road_runner"));
  ShareBox* share = engine::Scenes::FindFirst<ShareBox>(true);
  ASSERT_NE(share, nullptr);
  EXPECT_NE(share->rewardIcon->sprite(), PanexAtlas::GetSprite("motor_road_runner"));
  // After the same 70 frames an ordinary collection has redrawn the panel. Here the prize must
  // still be on display with the buttons disabled, and the close follows within the next 60
  // frames.
  Frames(70);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(panel.vvclose_CustomButton()->enabled()) << "no redraw re-enables the buttons";
  EXPECT_EQ(panel.vvrewardShow_CanvasGroup()->alpha(), 1);
  Frames(60);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(Live<OneLifePanel>().empty());
}

}  // namespace
}  // namespace halvik
