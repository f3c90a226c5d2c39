// The boss-challenge unlock state and its list: a theme's key appears once unlocked and its value (the
// boss levels won) only grows; each unlocked theme is one row offering its next boss level, the last one
// again once every level is won; a row's play button starts that boss race.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/image/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/panex_atlas.h"
#include "race/boss_challenge_fixture.h"
#include "race/challenge_boss_item.h"
#include "race/challenge_boss_panel.h"

namespace halvik {
namespace {

class ChallengeBossPanelTest : public race_test::BossChallengeFixture {
 protected:
  // Settle lets the opening play out and the rows fill before the panel is looked up. A test that
  // opens the list twice must close the first panel and run a frame in between, or two panels
  // would be alive at the lookup.
  ChallengeBossPanel& Open(std::function<void()> closeCallback = nullptr) {
    ChallengeBossPanel::Create(popupLayer, std::move(closeCallback));
    Settle();
    return Only<ChallengeBossPanel>();
  }
  // Walks the direct children in order, so the result also shows the order on screen; children
  // without the row component are left out.
  static std::vector<ChallengeBossItem*> Rows(ChallengeBossPanel& panel) {
    std::vector<ChallengeBossItem*> rows;
    for (int i = 0; i < panel.content->ChildCount(); ++i)
      if (auto* row = panel.content->Child(i)->Get<ChallengeBossItem>()) rows.push_back(row);
    return rows;
  }
  // Throwing names the missing path in the test's failure, where a null node would crash at the
  // caller's first use.
  static engine::Node& At(ChallengeBossItem& row, const std::string& path) {
    engine::Node* found = row.node().Find(path);
    if (!found) throw std::runtime_error("no row node " + path);
    return *found;
  }
};

// Each step acts, then the stored values of both boss themes (-1: locked) and the unlock count are read.
TEST_F(ChallengeBossPanelTest, UnlocksOnlyRaiseAThemesStoredBossLevel) {
  struct Step {
    const char* name;
    std::function<void()> act;
    int tX, tY, count;
  };
  // The steps build on each other: every one starts from the values the previous step left, so a
  // new step in the middle changes what the later ones must expect. The call with a number picks a
  // theme by its place in the configured list, the call with a string by its key.
  const Step steps[] = {
      {"a fresh player", [] {}, -1, -1, 0},
      {"the first theme passed", [] { ChallengeBossPanel::UnlockBoss(0, 0); }, 0, -1, 1},
      {"passed again", [] { ChallengeBossPanel::UnlockBoss(0, 0); }, 0, -1, 1},
      {"an index past the list", [] { ChallengeBossPanel::UnlockBoss(2, 0); }, 0, -1, 1},
      {"a negative index", [] { ChallengeBossPanel::UnlockBoss(-1, 0); }, 0, -1, 1},
      {"raised by key", [] { ChallengeBossPanel::UnlockBoss("tX", 2); }, 2, -1, 1},
      {"a lower level by key", [] { ChallengeBossPanel::UnlockBoss("tX", 1); }, 2, -1, 1},
      {"level 0 on an unlocked theme", [] { ChallengeBossPanel::UnlockBoss(0, 0); }, 2, -1, 1},
      {"the second theme passed", [] { ChallengeBossPanel::UnlockBoss(1, 0); }, 2, 0, 2},
      {"a boss race of the second theme won",
       [] {
         // Winning stores the number of levels won, the index plus one: level 0 of "tY" raises its
         // value from 0 to 1.
         ChooseBossRace("tY", 0);
         ChallengeBossPanel::CompleteGame(true);
       },
       2, 1, 2},
      {"a boss race lost",
       [] {
         // The index equals the stored 2, so a loss wrongly counted as a win would show as 3.
         ChooseBossRace("tX", 2);
         ChallengeBossPanel::CompleteGame(false);
       },
       2, 1, 2},
      {"the last boss level won",
       [] {
         // 2 + 1 gives 3, which is the number of levels in "tX" and therefore no valid index any
         // more; the list has to cope with that value.
         ChooseBossRace("tX", 2);
         ChallengeBossPanel::CompleteGame(true);
       },
       3, 1, 2},
      {"the last boss level won again",
       [] {
         // The value comes from the level raced and not from adding one to the stored value, so a
         // repeat stays at 3.
         ChooseBossRace("tX", 2);
         ChallengeBossPanel::CompleteGame(true);
       },
       3, 1, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(Stored("tX"), step.tX);
    EXPECT_EQ(Stored("tY"), step.tY);
    EXPECT_EQ(ChallengeBossPanel::GetUnlockBossCount(), step.count);
  }
  // No step saves explicitly, so the values read after this must have been written by the unlocks
  // themselves.
  Reopen();
  EXPECT_EQ(Stored("tX"), 3) << "every unlock is saved at once";
  EXPECT_EQ(Stored("tY"), 1);
}

TEST_F(ChallengeBossPanelTest, EndingABossRaceClearsTheChoiceAndAsksTheHomePageForTheList) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    ChooseBossRace("tX", 1);
    // Cleared in each pass; otherwise the true left by the won race would hide a lost race that
    // fails to set it.
    ChallengeBossPanel::enterNormalOpen = false;
    ChallengeBossPanel::CompleteGame(won);
    EXPECT_EQ(ChallengeBossPanel::CurBossThemeTemplate, nullptr);
    EXPECT_EQ(ChallengeBossPanel::CurLevelTemplate, nullptr);
    EXPECT_EQ(ChallengeBossPanel::CurBossLevel, 0);
    EXPECT_TRUE(ChallengeBossPanel::enterNormalOpen);
  }
  EXPECT_FALSE(Unlocked("tY"));
}

// One row per unlocked theme, in list order; what each row offers for its stored value.
TEST_F(ChallengeBossPanelTest, EachUnlockedThemeIsARowOfferingItsNextBossLevel) {
  struct Case {
    const char* name;
    const char* theme;
    int stored;
    const char* level;
    bool won;
    const char* rewardSprite;  // null: the reward is hidden
    const char* rewardCount;
    bool weapon;
    const char* background;
  };
  // The stored value is the index of the next level, held at the last one: for "tX" a 1 offers X1
  // as Lv.20, while both 2 and 3 offer X2 as Lv.30. Only the 3 marks the row as won. The number
  // shown is ten times the index plus one.
  const Case cases[] = {
      {"just unlocked", "tX", 0, "Warlord Lv.10", false, "game_coin1", "20", false, "bg_car"},
      {"one won", "tX", 1, "Reaper Lv.20", false, "game_diamond1", "5", true, "bg_copter"},
      {"two won", "tX", 2, "Fortress Lv.30", false, "home_flag1", "4", false, "bg_tank"},
      {"every level won", "tX", 3, "Fortress Lv.30", true, "home_flag1", "4", false, "bg_tank"},
      {"no reward, a weapon without a row", "tY", 0, "Dragon Lv.10", false, nullptr, "", true, "bg_dragon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored values only grow and unlocked themes stay in the list, so without deleting both keys
    // the "tY" case would find two rows.
    SDKControllerBase::DeleteKey("boss_tX");
    SDKControllerBase::DeleteKey("boss_tY");
    ChallengeBossPanel::UnlockBoss(c.theme, c.stored);
    ChallengeBossPanel& panel = Open();
    std::vector<ChallengeBossItem*> rows = Rows(panel);
    ASSERT_EQ(rows.size(), 1u);
    ChallengeBossItem& row = *rows.front();
    EXPECT_TRUE(row.node().activeSelf());
    EXPECT_EQ(row.theme, &Theme(c.theme));
    EXPECT_EQ(row.isWin, c.won);
    EXPECT_EQ(row.node().Find("level")->Get<engine::ui::Text>()->text(), c.level);
    EXPECT_EQ(At(row, "win").activeSelf(), c.won);
    engine::Node& reward = At(row, "reward");
    EXPECT_EQ(reward.activeSelf(), c.rewardSprite != nullptr);
    if (c.rewardSprite) {
      EXPECT_EQ(reward.Get<engine::ui::Image>()->sprite(), PanexAtlas::GetSprite(c.rewardSprite));
      EXPECT_EQ(reward.Child(0)->Get<engine::ui::Text>()->text(), c.rewardCount);
    }
    EXPECT_EQ(At(row, "weapon").activeSelf(), c.weapon);
    EXPECT_EQ(At(row, "weaponBottom").activeSelf(), c.weapon);
    // The sprite is recognised by its source path, which must contain the file name from the boss
    // row's background path.
    const auto& bg = At(row, "mask1/bg").Get<engine::ui::Image>()->sprite();
    ASSERT_TRUE(bg) << "the boss row's background arrived";
    EXPECT_NE(bg->source().find(c.background), std::string::npos) << bg->source();
    panel.Close();
    // The closed panel is gone only after a frame, and the next case looks up its own panel.
    Frames(1);
  }
}

TEST_F(ChallengeBossPanelTest, TheListShowsTheUnlockedThemesInListOrder) {
  // "tY" is unlocked first on purpose: once "tX" follows, it must still come out on top, because
  // the order is that of the configured list and not of unlocking.
  ChallengeBossPanel::UnlockBoss("tY", 0);
  ChallengeBossPanel::enterNormalOpen = true;
  ChallengeBossPanel& empty = Open();
  EXPECT_FALSE(ChallengeBossPanel::enterNormalOpen) << "opening the list clears the home page's request";
  ASSERT_EQ(Rows(empty).size(), 1u);
  EXPECT_FALSE(empty.itemTemplate->activeSelf()) << "the row template stays hidden";
  empty.Close();
  Frames(1);

  ChallengeBossPanel::UnlockBoss("tX", 0);
  ChallengeBossPanel& panel = Open();
  std::vector<ChallengeBossItem*> rows = Rows(panel);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->theme, &Theme("tX"));
  EXPECT_EQ(rows[1]->theme, &Theme("tY"));
  EXPECT_EQ(TextOf(panel, "@20007"), "Boss challenge");
  for (ChallengeBossItem* row : rows)
    EXPECT_EQ(At(*row, "play/@20002").Get<engine::ui::Text>()->text(), "Fight") << "each row's own texts too";
}

TEST_F(ChallengeBossPanelTest, APlayButtonStartsItsRowsBossRace) {
  // Must come before the button is pressed, since entering the scene logs an error in this world.
  ExpectSceneLoads();
  ChallengeBossPanel::UnlockBoss("tX", 1);
  // 5 is far beyond the two levels of "tY", so the row has to fall back to the last index, 1.
  ChallengeBossPanel::UnlockBoss("tY", 5);
  ChallengeBossPanel& panel = Open();
  std::vector<ChallengeBossItem*> rows = Rows(panel);
  ASSERT_EQ(rows.size(), 2u);
  // The second row is pressed, so a button wired to the first row or to a shared choice would
  // start "tX" instead.
  rows[1]->playBtn->onClick.Invoke();
  EXPECT_EQ(ChallengeBossPanel::CurBossThemeTemplate, &Theme("tY"));
  EXPECT_EQ(ChallengeBossPanel::CurLevelTemplate, Theme("tY").levelList[1]) << "every level won: the last again";
  EXPECT_EQ(ChallengeBossPanel::CurBossLevel, 1);
  EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::challenge_boss);
  EXPECT_EQ(EnterCount(), 1);
}

TEST_F(ChallengeBossPanelTest, TheCloseButtonClosesOnce) {
  int closed = 0;
  ChallengeBossPanel& panel = Open([&] { ++closed; });
  Click(panel, "close");
  // Clicked again before any frame has passed, while the panel still exists; the callback must not
  // run a second time.
  Click(panel, "close");
  EXPECT_EQ(closed, 1);
  Frames(1);
  EXPECT_TRUE(Live<ChallengeBossPanel>().empty());
}

}  // namespace
}  // namespace halvik
