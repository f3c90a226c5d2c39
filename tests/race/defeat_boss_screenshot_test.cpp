// The boss race's victory popup over a finished race, drawn offscreen: a boss race of the first boss
// theme is built through the race scene, the finger starts it, the boss is beaten after a few seconds
// and the victory popup opens on the popup layer. The popup's reward picture and buttons must show in
// the picture and not in the same frame drawn with those parts hidden. The picture is written next to the
// test's temporary files (HALVIK_SCREENSHOT_DIR chooses the folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_scenes.h"
#include "data/world_tables.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/rect.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"
#include "race/game_world_defeat_boss_panel.h"
#include "race/race_offscreen_test.h"
#include "support/log_watch.h"
#include "support/picture_boxes.h"
#include "world/boss.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

class DefeatBossScreenshotTest : public race_test::RaceOffscreenTest {
 protected:
  void TearDown() override {
    ChallengeBossPanel::CompleteGame(false);
    GameScene::sceneMode = GameScene::SceneMode::normal;
    ShopManager::Reset();
    ThemeManager::Reset();
    RaceOffscreenTest::TearDown();
  }
};

using popup_test::BoxOf;
using popup_test::ChangedShare;
using popup_test::PixelBox;

TEST_F(DefeatBossScreenshotTest, TheVictoryPopupIsDrawnOverTheFinishedBossRace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  ASSERT_NE(GameManager::config, nullptr);
  ASSERT_FALSE(GameManager::config->ChallengeBossThemeList.empty());
  const ThemeTemplate& theme = *GameManager::config->ChallengeBossThemeList.front();
  ChallengeBossPanel::UnlockBoss(theme.key, 0);
  ChallengeBossPanel::CurBossThemeTemplate = &theme;
  ChallengeBossPanel::CurLevelTemplate = theme.levelList.front();
  ChallengeBossPanel::CurBossLevel = 0;
  GameScene::sceneMode = GameScene::SceneMode::challenge_boss;

  ASSERT_TRUE(BuildGameScene());
  GameScene* scene = GameScene::current();
  ASSERT_NE(scene, nullptr);
  GameWorldMap& map = *scene->vvMapRoot_GameWorldMap();
  for (int i = 0; i < 600 && (!map.elementsLoaded() || !scene->boss); ++i) engine::Engine::Run(1);
  ASSERT_TRUE(scene->boss) << "the boss level's boss is created";
  engine::Camera* eye = engine::Camera::main();
  engine::Camera* canvasEye = scene->vvCanvasCamera();
  ASSERT_NE(eye, nullptr);
  ASSERT_NE(canvasEye, nullptr);
  eye->SetEnabled(false);
  canvasEye->SetEnabled(false);

  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::Input::FeedPointerDown(0, {w * 0.5f, h * 0.4f});
  engine::Engine::Run(1);
  ASSERT_TRUE(scene->isGamePlaying);
  for (int frame = 0; frame < 180 && !scene->raceOver(); ++frame) engine::Engine::Run(1);
  engine::Input::FeedPointerUp(0, {w * 0.5f, h * 0.4f});
  ASSERT_FALSE(scene->raceOver());
  ASSERT_TRUE(scene->host);
  scene->boss->TakeDamage(scene->boss->HP(), scene->host.get(), false);
  for (int frame = 0; frame < 90; ++frame) engine::Engine::Run(1);
  ASSERT_TRUE(scene->raceFinished()) << "beating the boss finishes the race";

  // The race opens the popup itself once its result step is in; until then the test opens it.
  GameWorldDefeatBossPanel* panel = engine::Scenes::FindFirst<GameWorldDefeatBossPanel>();
  if (!panel) panel = &GameWorldDefeatBossPanel::Create(*scene->vvPopupLayer());
  ASSERT_EQ(panel->node().parent(), scene->vvPopupLayer().get());
  eye->SetEnabled(true);
  canvasEye->SetEnabled(true);
  // The popup's drop-in and its title run on game time; the dimmer's fade on real time.
  auto withPopup = Frame(90);
  ASSERT_TRUE(withPopup);
  struct Part {
    const char* name;
    engine::Node* node;
  } parts[] = {
      {"reward picture", panel->bigReward ? &panel->bigReward->node() : nullptr},
      {"video button", panel->getfree ? &panel->getfree->node() : nullptr},
      {"reward line", panel->reward.get()},
  };
  for (const Part& part : parts) ASSERT_NE(part.node, nullptr) << part.name;
  // The same frame again with the parts hidden and the world held still.
  engine::Time::SetScale(0);
  for (const Part& part : parts) part.node->SetActive(false);
  auto withoutParts = Frame(1);
  ASSERT_TRUE(withoutParts);
  for (const Part& part : parts) part.node->SetActive(true);
  render_test::SaveShot(*withPopup, "defeat_boss_popup.png");

  const int width = withPopup->width(), height = withPopup->height();
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    PixelBox box = BoxOf(*part.node, *canvasEye, width, height);
    EXPECT_GT(box.area(), 20) << "the rectangle lies on the screen";
    EXPECT_GT(ChangedShare(*withPopup, *withoutParts, box), 0.2f) << "the rectangle is drawn";
  }
}

}  // namespace
}  // namespace halvik
