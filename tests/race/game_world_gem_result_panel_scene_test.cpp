// The gem result popup opened by a live race scene reads the treasure gems the race already paid at the
// hit from that scene, and pays only the rest.
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/game_world_gem_result_panel.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

class GameWorldGemResultPanelSceneTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    RegisterScenes(false);
  }
  void TearDown() override {
    ShopManager::Reset();
    ThemeManager::Reset();
    WorldFixture::TearDown();
  }
};

TEST_F(GameWorldGemResultPanelSceneTest, TheTreasureGemsTheRacePaidAtTheHitAreNotPaidAgain) {
  ASSERT_TRUE(BuildGameScene());
  GameScene* game = GameScene::current();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->currentLevel, nullptr);
  EXPECT_EQ(game->treasureGemsPaid, 0);
  game->treasureGemsPaid = 8;

  GameWorldGemResultPanel::Create(*game->vvPopupLayer(), *game->currentLevel, 0, 30.0f, 20, nullptr);
  Frames(2);
  GameWorldGemResultPanel* panel = game->node().GetInChildren<GameWorldGemResultPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->treasureGemsPaid, 8);
  const int gems = GameManager::gem();
  HalvikUtils::FindNodeInAllChildren(&panel->node(), "nothanks")->Get<CustomButton>()->onClick.Invoke();
  EXPECT_EQ(GameManager::gem(), gems + 12);
}

}  // namespace
}  // namespace halvik
