// The level result popup over a finished race, drawn offscreen: the scene file is built, the race runs a
// few seconds under a held finger, the track reports the finish, and the popup opens on the race's popup
// layer with the race's figures and the player's vehicle. One picture with the popup and one without it
// (the popup hidden, the world held still): the popup's blocks must show in the first. The pictures are written next to the test's temporary files (HALVIK_SCREENSHOT_DIR
// chooses the folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_scenes.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/render_fixture.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/game_world_result_panel.h"
#include "race/race_offscreen_test.h"
#include "support/log_watch.h"
#include "support/picture_boxes.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

class GameWorldResultPanelScreenshotTest : public race_test::RaceOffscreenTest {
 protected:
  void TearDown() override {
    ShopManager::Reset();
    ThemeManager::Reset();
    RaceOffscreenTest::TearDown();
  }
};

using popup_test::BoxOf;
using popup_test::ChangedShare;
using popup_test::PixelBox;

TEST_F(GameWorldResultPanelScreenshotTest, TheLevelResultOpensOverAFinishedRace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  engine::LogCapture log;
  // The normal race's start writes the equipment keys as warnings.
  testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
  testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
  ASSERT_TRUE(BuildGameScene());
  GameScene* scene = GameScene::current();
  ASSERT_NE(scene, nullptr);
  GameWorldMap& map = *scene->vvMapRoot_GameWorldMap();
  for (int i = 0; i < 600 && !map.elementsLoaded(); ++i) engine::Engine::Run(1);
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
  for (int frame = 0; frame < 240 && !scene->raceOver(); ++frame) engine::Engine::Run(1);
  engine::Input::FeedPointerUp(0, {w * 0.5f, h * 0.4f});
  ASSERT_FALSE(scene->raceOver());
  // The track reports the finish as it does when the player passes its length.
  map.onGameCompleted.Invoke();
  ASSERT_TRUE(scene->raceFinished());
  ASSERT_TRUE(scene->host);

  // The race opens its level result itself, a second of game time after the finish.
  GameWorldResultPanel* panel = nullptr;
  for (int i = 0; i < 300 && !panel; ++i) {
    engine::Engine::Run(1);
    panel = engine::Scenes::FindFirst<GameWorldResultPanel>(true);
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(engine::Scenes::FindAll<GameWorldResultPanel>(true).size(), 1u);
  EXPECT_EQ(panel->node().parent(), scene->vvPopupLayer().get());

  eye->SetEnabled(true);
  canvasEye->SetEnabled(true);
  // The opening (0.5 s), the two blocks popping in (0.6 s), the header drop and the title (0.6 s).
  auto withPopup = Frame(90);
  ASSERT_TRUE(withPopup);
  engine::Time::SetScale(0);
  engine::Node& popup = panel->node();
  popup.SetActive(false);
  auto withoutPopup = Frame(1);
  ASSERT_TRUE(withoutPopup);
  popup.SetActive(true);
  render_test::SaveShot(*withPopup, "level_result_over_race.png");
  render_test::SaveShot(*withoutPopup, "level_result_race_only.png");

  const int width = withPopup->width(), height = withPopup->height();
  for (const char* part : {"part1", "getfree", "circle", "nextLevel"}) {
    SCOPED_TRACE(part);
    engine::Node* node = HalvikUtils::FindNodeInAllChildren(&popup, part);
    ASSERT_NE(node, nullptr);
    PixelBox box = BoxOf(*node, *canvasEye, width, height);
    EXPECT_GT(box.area(), 20) << "the block lies on the screen";
    EXPECT_GT(ChangedShare(*withPopup, *withoutPopup, box), 0.3f) << "the block is drawn";
  }
  EXPECT_FALSE(panel->rewarded()) << "nothing is paid before a press";
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace halvik
