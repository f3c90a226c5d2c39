/*
 * Drives the theme and challenge managers through their stored counters and checks the level,
 * cycle, boss key, stars and events that result. The usual path is to change the store or the fake
 * application, drop the managers, then fetch one again so that it rebuilds from the new state. A
 * reference taken before a reset or reopen belongs to the earlier manager, so later checks fetch
 * their own. Expected numbers follow from the fixture's tables, where theme tA has 10 levels, tB
 * 15 and tC 9.
 */
#include <gtest/gtest.h>

#include "progression/player_gaming_grade_data.h"
#include "progression_fixture.h"
#include "race/challenge_boss_panel.h"
#include "support/log_watch.h"

namespace halvik {

namespace progression_test {
namespace {

class ThemeTest : public ProgressionFixture {
 protected:
  // The manager reads its counter when it is built, so the value must be stored before the reset
  // for the next Instance() to see it.
  void SetPlayTimes(int value) {
    SDKControllerBase::SetInt("gamePlayTimes", value);
    ThemeManager::Reset();
  }
};

TEST_F(ThemeTest, RingAndLevelChoiceForFinishedLevels) {
  Init();
  ThemeManager& tm = ThemeManager::Instance();
  ASSERT_EQ(tm.themes.size(), 2u);
  EXPECT_EQ(tm.themes[0]->next, tm.themes[1].get());
  EXPECT_EQ(tm.themes[1]->next, tm.themes[0].get());
  EXPECT_EQ(tm.mTotalLevelCount, 25);
  struct Case {
    int playTimes;
    int theme;
    int level;
    const char* levelKey;
    int cycle;
  };
  // tA and tB form one ring of 25 levels. For 61, 61 / 25 gives cycle 2 with 11 left; the first 10
  // belong to tA, which leaves index 1 of tB, level L11. The values 9 and 10 straddle the end of a
  // theme, 24 and 25 the end of the ring.
  const Case cases[] = {{0, 0, 0, "L0", 0}, {9, 0, 9, "L9", 0}, {10, 1, 0, "L10", 0}, {24, 1, 14, "L24", 0}, {25, 0, 0, "L0", 1}, {61, 1, 1, "L11", 2}};
  for (const Case& c : cases) {
    SetPlayTimes(c.playTimes);
    ThemeManager& t = ThemeManager::Instance();
    EXPECT_EQ(t.currentThemeIndexInThemeList, c.theme) << c.playTimes;
    EXPECT_EQ(t.currentLevelIndexInTheme, c.level) << c.playTimes;
    ASSERT_NE(t.currentLevel, nullptr);
    EXPECT_EQ(t.currentLevel->key, c.levelKey) << c.playTimes;
    EXPECT_EQ(t.cycleIndex(), c.cycle) << c.playTimes;
  }
}

TEST_F(ThemeTest, PassingAThemeUnlocksItsBoss) {
  Init();
  SetPlayTimes(5);
  // Called for its side effect: building the manager stores the boss key of a theme already
  // passed. tA has 10 levels, so 5 play times are too few and 10 are just enough.
  ThemeManager::Instance();
  EXPECT_FALSE(SDKControllerBase::HasKey("boss_tA"));
  SetPlayTimes(10);
  ThemeManager::Instance();
  EXPECT_TRUE(SDKControllerBase::HasKey("boss_tA"));
  EXPECT_FALSE(SDKControllerBase::HasKey("boss_tB"));
  SDKControllerBase::SetInt("boss_tA", 4);
  ChallengeBossPanel::UnlockBoss(0, 0);
  EXPECT_EQ(SDKControllerBase::GetInt("boss_tA", 0), 4);  // never lowered
  ChallengeBossPanel::UnlockBoss(7, 0);                    // past the list: nothing
}

TEST_F(ThemeTest, ChannelPicksColumn) {
  using Channel = HalvikApplication::Channel;
  struct Case {
    Channel channel;
    const char* firstTheme;
    std::size_t themes;
    int levels;
  };
  const Case cases[] = {
      {Channel::brackfen_h5, "tA", 2, 25},
      {Channel::android_googleplay, "tB", 1, 15},
      {Channel::ios_appstore, "tA", 2, 25},
      {Channel::ios_inland, "tA", 2, 25},
      {Channel::android_vivo, "tC", 1, 9},
      {Channel::none, "tC", 1, 9},
  };
  Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    app->channelValue = c.channel;
    // The theme column is chosen while the manager is built, so a new channel shows only after a
    // reset.
    ThemeManager::Reset();
    ThemeManager& tm = ThemeManager::Instance();
    ASSERT_EQ(tm.themes.size(), c.themes);
    EXPECT_EQ(tm.themes.front()->template_->key, c.firstTheme);
    EXPECT_EQ(tm.mTotalLevelCount, c.levels);
  }
}

TEST_F(ThemeTest, CompleteGameCountsStarsEventsAndPersists) {
  // Must precede Init, which copies the tag into the application. With this tag the register event
  // goes out on the third completion.
  appTag = "1001-tt3";
  Init();
  int stars = PlayerGamingGradeData::Ins().GetStarCount();
  ThemeManager& tm = ThemeManager::Instance();
  for (int i = 0; i < 2; ++i) tm.CompleteGame();
  EXPECT_EQ(Count("register"), 0);
  tm.CompleteGame();
  EXPECT_EQ(Count("register"), 1);
  EXPECT_EQ(PlayerGamingGradeData::Ins().GetStarCount(), stars + 3);
  // Play times stand at 3 now; the native side is told one more than that.
  EXPECT_EQ(app->nativeValues.back(), (std::pair<std::string, std::string>{"play_lev", "4"}));
  for (int i = 0; i < 6; ++i) tm.CompleteGame();  // p = 8 on the last
  ASSERT_NE(Last("gt_day_level"), nullptr);
  EXPECT_EQ(Last("gt_day_level")->params.front().first, "level_10th");
  tm.SetCurrentLevelfailedTimes(2);
  Reopen();
  EXPECT_EQ(ThemeManager::Instance().playTimes(), 9);
  EXPECT_EQ(ThemeManager::Instance().currentLevelfailedTimes(), 2);
  ThemeManager::Instance().JumpToPreLevel();
  EXPECT_EQ(ThemeManager::Instance().playTimes(), 8);
}

TEST_F(ThemeTest, MilestoneOnlyWithin24Hours) {
  Init();
  // The completion that starts from 8 sends gt_day_level in the test above, so here its absence is
  // due to the 25 hours since Init.
  SetPlayTimes(8);
  engine::Clock::Advance(25 * 3600);
  ThemeManager::Instance().CompleteGame();
  EXPECT_EQ(Count("gt_day_level"), 0);
}

TEST_F(ThemeTest, JumpBackStopsAtZero) {
  Init();
  ThemeManager::Instance().JumpToPreLevel();
  EXPECT_EQ(ThemeManager::Instance().playTimes(), 0);
}

TEST_F(ThemeTest, ColumnWithoutLevelsIsHandled) {
  testing_support::ExpectLog(engine::LogLevel::Error, "ThemeManager: the theme column holds no level");
  // Only the key is given, so the column is empty whatever the channel. With no levels to divide
  // by, the cycle is reported as 0, yet completions still count.
  SetTable<ThemeListTemplate>({Row<ThemeListTemplate>({{"key", "tl1"}})});
  Init();
  ThemeManager& tm = ThemeManager::Instance();
  EXPECT_EQ(tm.currentLevel, nullptr);
  EXPECT_EQ(tm.cycleIndex(), 0);
  tm.CompleteGame();
  EXPECT_EQ(tm.playTimes(), 1);
}

class ChallengeTest : public ProgressionFixture {};

TEST_F(ChallengeTest, AdvanceFailureAndRewards) {
  Init();
  ChallengeManager& cm = ChallengeManager::instance();
  EXPECT_EQ(cm.state(), ChallengeManager::State::waitChallenge);
  EXPECT_EQ(cm.levelIndex(), 0);
  EXPECT_EQ(cm.remainingTimes(), 0);
  EXPECT_EQ(cm.cost(), 3);
  EXPECT_EQ(cm.mMaxLevelIndex, 8);
  cm.Start();
  EXPECT_EQ(cm.state(), ChallengeManager::State::challenging);
  EXPECT_EQ(cm.remainingTimes(), 3);
  cm.Complete();
  cm.Complete();
  cm.Continue();
  cm.SetCurrentLevelfailedTimes(1);
  Reopen();
  ChallengeManager& again = ChallengeManager::instance();
  EXPECT_EQ(again.levelIndex(), 2);
  EXPECT_EQ(again.remainingTimes(), 2);
  EXPECT_EQ(again.currentLevel()->key, "L2");
  EXPECT_EQ(again.currentLevelfailedTimes(), 1);
  // The two levels passed become the completed count, and the state follows it: rewards while it
  // is above zero, waiting again once it is 0.
  again.Stop();
  EXPECT_EQ(again.completedLevelCount(), 2);
  EXPECT_EQ(again.state(), ChallengeManager::State::rewards);
  again.SetCompletedLevelCount(0);
  EXPECT_EQ(again.state(), ChallengeManager::State::waitChallenge);
}

TEST_F(ChallengeTest, LastLevelEndsRunWithAllLevels) {
  Init();
  ChallengeManager& cm = ChallengeManager::instance();
  cm.Start();
  // Index 8 is the last of tC's nine levels. Completing it keeps the index in range, ends the run
  // and reports 8 + 1 = 9 completed levels.
  cm.SetLevelIndex(8);
  int stars = PlayerGamingGradeData::Ins().GetStarCount();
  cm.Complete();
  EXPECT_EQ(cm.levelIndex(), 8);
  EXPECT_FALSE(cm.isChallenging());
  EXPECT_EQ(cm.completedLevelCount(), 9);
  EXPECT_EQ(PlayerGamingGradeData::Ins().GetStarCount(), stars + 1);
}

TEST_F(ChallengeTest, StoredIndexIsClampedAndWrittenBack) {
  // 20 lies above the top index 8. Stored before Init, it is met on the manager's first build.
  SDKControllerBase::SetInt("challengeLevelIndex", 20);
  Init();
  EXPECT_EQ(ChallengeManager::instance().levelIndex(), 8);
  EXPECT_EQ(SDKControllerBase::GetInt("challengeLevelIndex", 0), 8);
}

}  // namespace
}  // namespace progression_test

}  // namespace halvik
