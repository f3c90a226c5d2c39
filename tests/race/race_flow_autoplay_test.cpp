// A whole race of each mode through the real scene with the demo's scripted finger: every death is
// continued through the mode's continue popup, the race ends in its mode's result popup, whose plain
// claim is pressed, and the wallet has changed by exactly what the popup shows.
#include <gtest/gtest.h>

#include <string>

#include "app/demo_race.h"
#include "data/equipment_tables.h"
#include "race/challenge_boss_panel.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_defeat_boss_panel.h"
#include "race/game_world_lottery_result_panel.h"
#include "race/game_world_one_life_dead_panel.h"
#include "race/game_world_one_life_result_panel.h"
#include "race/game_world_result_panel.h"
#include "race/race_flow_fixture.h"

namespace halvik {
namespace {

// Plays one complete race per scene mode without a person at the controls and checks the result
// popup against the wallet. Each parameter names a mode, the popup it must end in and the layouts
// it needs. The test sets the mode and its preconditions, equips the player, builds the scene, and
// hands control to PlayDemoRace, which fills a report that the checks then read. The mode, the
// boss level and the equipment are shared state, so they have to be set before the scene is built.
struct ModeCase {
  const char* name;
  GameScene::SceneMode mode;
  const char* popup;
  // The layouts of the mode's continue and result popups.
  const char* continueLayout;
  const char* resultLayout;
};

class RaceFlowAutoplayTest : public RaceFlowFixture, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Strong equipment, so the finger beats the bosses of the boss modes.
  static void Equip() {
    // Writes levels and selections straight into the shop's data, without a purchase. If a key is
    // not found, the previous selection stays.
    ShopManager& shop = ShopManager::Instance();
    for (ShopDataMotorcycle* m : shop.motorcycles)
      if (m->templateRow().key == "1021") {
        m->level = 7;
        shop.mSelectedMotorcycle = m;
      }
    for (ShopDataWeapon* w : shop.weapons)
      if (w->templateRow().key == "2025") {
        w->level = 7;
        shop.mSelectedWeapon = w;
      }
  }
};

TEST_P(RaceFlowAutoplayTest, EndsInTheModesResultAndPaysWhatItShows) {
  const ModeCase& c = GetParam();
  // Checked first, so that an absent layout fails here under its own name and not in the middle of
  // a race.
  ASSERT_TRUE(LayoutShipped(c.continueLayout)) << c.continueLayout;
  ASSERT_TRUE(LayoutShipped(c.resultLayout)) << c.resultLayout;
  GameScene::sceneMode = c.mode;
  if (c.mode == GameScene::SceneMode::normal) {
    testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
    testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
  }
  if (c.mode == GameScene::SceneMode::challenge) ChallengeManager::instance().Start();
  if (c.mode == GameScene::SceneMode::challenge_boss) {
    for (const ThemeTemplate* theme : ThemeTemplate::Lis())
      for (const LevelTemplate* level : theme->levelList)
        if (!ChallengeBossPanel::CurLevelTemplate && level->type == LevelType::boss) {
          ChallengeBossPanel::CurBossThemeTemplate = theme;
          ChallengeBossPanel::CurLevelTemplate = level;
        }
    ASSERT_NE(ChallengeBossPanel::CurLevelTemplate, nullptr);
  }
  Equip();
  ASSERT_TRUE(BuildGameScene());
  DemoRaceReport report;
  bool ended = PlayDemoRace(report);
  // Stops here if the race never started, since the other figures of the report would mean
  // nothing.
  ASSERT_TRUE(report.started) << report.line;
  EXPECT_TRUE(report.finished) << report.line;
  EXPECT_TRUE(ended) << report.line;
  EXPECT_EQ(report.popup, c.popup) << report.line;
  // Compares only the change made at the popup; what was earned on the track is kept out of this
  // figure.
  EXPECT_EQ(report.popupCoinChange, report.shownCoins) << report.line;
  EXPECT_EQ(report.popupGemChange, report.shownGems) << report.line;
  // A lower bound, because the gems of the whole race can also include what the popup paid.
  EXPECT_GE(report.gemChange, report.treasureGems) << "the treasure gems were paid at the hit";
}

// The lambda makes the mode's name the suffix of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, RaceFlowAutoplayTest,
    ::testing::Values(ModeCase{"normal", GameScene::SceneMode::normal, "GameWorldResultPanel", GameWorldDeadPanel::kLayout,
                               GameWorldResultPanel::kLayout},
                      ModeCase{"challenge", GameScene::SceneMode::challenge, "GameWorldOneLifeResultPanel",
                               GameWorldOneLifeDeadPanel::kLayout, GameWorldOneLifeResultPanel::kLayout},
                      ModeCase{"newyear", GameScene::SceneMode::newyear, "GameWorldLotteryResultPanel",
                               GameWorldDeadPanel::kLayout, GameWorldLotteryResultPanel::kLayout},
                      ModeCase{"challenge_boss", GameScene::SceneMode::challenge_boss, "GameWorldDefeatBossPanel",
                               GameWorldChallengeBossDeadPanel::kLayout, GameWorldDefeatBossPanel::kLayout}),
    [](const ::testing::TestParamInfo<ModeCase>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace halvik
