// A race in progress through the race scene, drawn offscreen: the scene file is built, a finger taps and
// drags on the touch area and the race runs until the player is well under way; then one frame is drawn
// with the HUD and one without it (the world held still at time scale 0). Each HUD rectangle (the
// pause button, the level strip, the progress bar, the HP bar) must show in the first picture and not
// in the second, while a patch of road away from the HUD looks the same in both. The pictures are
// written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_scenes.h"
#include "data/world_tables.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/render_fixture.h"
#include "engine/time.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/game_world_hp_bar.h"
#include "race/game_world_level_info.h"
#include "race/race_offscreen_test.h"
#include "support/log_watch.h"
#include "support/picture_boxes.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

class GameSceneScreenshotTest : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    race_test::PrepareRaceContent();
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    ResourceCollector::ResetForTests();
    ShopManager::Reset();
    ThemeManager::Reset();
    OffscreenTest::TearDown();
  }
};

using popup_test::BoxOf;
using popup_test::ChangedShare;
using popup_test::PixelBox;

TEST_F(GameSceneScreenshotTest, TheHudIsDrawnOverARaceInProgress) {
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
  // Nothing is drawn until the frames the pictures show.
  eye->SetEnabled(false);
  canvasEye->SetEnabled(false);

  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::Input::FeedPointerDown(0, {w * 0.5f, h * 0.4f});
  engine::Engine::Run(1);
  ASSERT_TRUE(scene->isGamePlaying);
  // A drag a little to the left, held, for 6 s of racing.
  engine::Input::FeedPointerMove(0, {w * 0.45f, h * 0.4f});
  for (int frame = 0; frame < 360 && !scene->raceOver(); ++frame) engine::Engine::Run(1);
  ASSERT_FALSE(scene->raceOver());
  ASSERT_TRUE(scene->host);
  EXPECT_GT(scene->host->node().position().z, 20.0f) << "the race is under way";

  engine::Time::SetScale(0);
  eye->SetEnabled(true);
  canvasEye->SetEnabled(true);
  // The follow camera settles on the held vehicle (it moves on unscaled time).
  auto withHud = Frame(60);
  ASSERT_TRUE(withHud);
  engine::Node* canvas = HalvikUtils::FindNodeInAllChildren(&scene->node(), "Canvas");
  ASSERT_NE(canvas, nullptr);
  canvas->SetActive(false);
  auto withoutHud = Frame(1);
  ASSERT_TRUE(withoutHud);
  canvas->SetActive(true);
  render_test::SaveShot(*withHud, "game_scene_race.png");
  render_test::SaveShot(*withoutHud, "game_scene_race_without_hud.png");
  engine::Input::FeedPointerUp(0, {w * 0.45f, h * 0.4f});

  const int width = withHud->width(), height = withHud->height();
  ASSERT_TRUE(scene->levelInfo);
  ASSERT_TRUE(scene->hpbar);
  struct Part {
    const char* name;
    engine::Node* node;
  } parts[] = {
      {"pause button", scene->vvpause().get()},
      {"level strip", scene->levelInfo->vvinGameNode().get()},
      {"progress bar", scene->levelInfo->vvgameProgressBg().get()},
      {"HP bar", scene->hpbar->vvHPImage().get()},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    ASSERT_NE(part.node, nullptr);
    PixelBox box = BoxOf(*part.node, *canvasEye, width, height);
    EXPECT_GT(box.area(), 20) << "the rectangle lies on the screen";
    EXPECT_GT(ChangedShare(*withHud, *withoutHud, box), 0.3f) << "the rectangle is drawn";
  }
  // The road below the player's vehicle, away from every HUD element.
  PixelBox road{width * 2 / 5, height / 8, width * 3 / 5, height / 5};
  EXPECT_LT(ChangedShare(*withHud, *withoutHud, road), 0.05f) << "the world is the same in both pictures";
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace halvik
