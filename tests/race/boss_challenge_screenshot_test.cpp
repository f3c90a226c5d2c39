// The boss-challenge list, the boss race's continue popup and a victory with a weapon, drawn offscreen
// with the shipped tables and layouts once their openings have played; each picture is written next to
// the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/challenge_boss_item.h"
#include "race/challenge_boss_panel.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "race/game_world_defeat_boss_panel.h"
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

class BossChallengeScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  BossChallengeScreenshotTest() : PopupScreenshotTest(false) {}
  void TearDown() override {
    ChallengeBossPanel::CompleteGame(false);
    PopupScreenshotTest::TearDown();
  }
  static const ThemeTemplate& BossTheme(std::size_t index) { return *GameManager::config->ChallengeBossThemeList.at(index); }
};

TEST_F(BossChallengeScreenshotTest, EachBossChallengeScreenOpensInTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_NE(GameManager::config, nullptr);
  ASSERT_GE(GameManager::config->ChallengeBossThemeList.size(), 4u);
  const Screen screens[] = {
      {"challenge_boss_panel",
       [](engine::Node& canvas) {
         // One theme just unlocked, one part way, one with every boss level won.
         ChallengeBossPanel::UnlockBoss(BossTheme(0).key, 0);
         ChallengeBossPanel::UnlockBoss(BossTheme(2).key, 2);
         ChallengeBossPanel::UnlockBoss(BossTheme(3).key, 3);
         ChallengeBossPanel::Create(&canvas, nullptr);
       }},
      {"challenge_boss_continue", [](engine::Node& canvas) { GameWorldChallengeBossDeadPanel::Create(canvas, nullptr, nullptr); }},
      {"defeat_boss_weapon",
       [](engine::Node& canvas) {
         const ThemeTemplate& theme = BossTheme(2);
         ChallengeBossPanel::CurBossThemeTemplate = &theme;
         ChallengeBossPanel::CurLevelTemplate = theme.levelList.back();
         ChallengeBossPanel::CurBossLevel = static_cast<int>(theme.levelList.size()) - 1;
         GameWorldDefeatBossPanel::Create(canvas);
       }},
  };
  ShootEach(screens);
  EXPECT_EQ(engine::Scenes::FindAll<ChallengeBossItem>(true).size(), 0u);
}

}  // namespace
}  // namespace halvik
