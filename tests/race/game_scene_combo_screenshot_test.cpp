// The combo banner over a race in progress, drawn offscreen: a picture before the banner and one after
// its number and label have bounced into place; the banner's rectangles must change between the two
// while the road below the player stays the same. The pictures are written with the other screenshots.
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
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/race_flow_fixture.h"
#include "race/race_offscreen_test.h"
#include "support/log_watch.h"
#include "support/picture_boxes.h"
#include "world/game_world_map.h"

namespace halvik {
namespace {

// Puts the race content in place around an offscreen drawing test. The test drives a race to a
// steady moment, freezes the world, and compares two pictures that differ only by the banner.
class GameSceneComboScreenshotTest : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // A skip or fatal failure in the base set-up does not leave this function by itself, so it is
    // checked before the content is prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    race_test::PrepareRaceContent();
  }
  // Runs after a skipped set-up too, so the release can come without a preparation before it. The
  // base fixture goes last, the reverse of SetUp.
  void TearDown() override {
    race_test::ReleaseRaceContent();
    ShopManager::Reset();
    ThemeManager::Reset();
    OffscreenTest::TearDown();
  }
};

using popup_test::BoxOf;
using popup_test::ChangedShare;
using popup_test::PixelBox;

TEST_F(GameSceneComboScreenshotTest, TheComboBannerShowsOverTheRace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  // Starting a normal race logs the equipment keys as warnings; they are announced before the
  // touch below triggers them.
  testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
  testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
  ASSERT_TRUE(BuildGameScene());
  GameScene* scene = GameScene::current();
  ASSERT_NE(scene, nullptr);
  GameWorldMap& map = *scene->vvMapRoot_GameWorldMap();
  // Waits at most 600 frames for the track and stops as soon as its elements are loaded.
  for (int i = 0; i < 600 && !map.elementsLoaded(); ++i) engine::Engine::Run(1);
  engine::Camera* eye = engine::Camera::main();
  engine::Camera* canvasEye = scene->vvCanvasCamera();
  ASSERT_NE(eye, nullptr);
  ASSERT_NE(canvasEye, nullptr);
  // Both cameras stay off while the race runs up, so only the frames for the pictures are drawn.
  eye->SetEnabled(false);
  canvasEye->SetEnabled(false);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // This touch starts the race, and the finger stays down until both pictures are taken, because
  // lifting it would set the vehicle idling.
  engine::Input::FeedPointerDown(0, {w * 0.5f, h * 0.4f});
  engine::Engine::Run(1);
  for (int frame = 0; frame < 240 && !scene->raceOver(); ++frame) engine::Engine::Run(1);
  ASSERT_FALSE(scene->raceOver());

  // The world held still; the banner runs on unscaled time.
  engine::Time::SetScale(0);
  eye->SetEnabled(true);
  canvasEye->SetEnabled(true);
  // The follow camera moves on unscaled time even in the frozen world. These 30 frames let it
  // settle, or its drift would count as change.
  auto before = Frame(30);
  ASSERT_TRUE(before);
  GameSceneTestAccess::ShowCombKill(*scene, 2);
  auto after = Frame(50);
  ASSERT_TRUE(after);
  render_test::SaveShot(*before, "game_scene_combo_before.png");
  render_test::SaveShot(*after, "game_scene_combo_banner.png");
  engine::Input::FeedPointerUp(0, {w * 0.5f, h * 0.4f});

  const int width = after->width(), height = after->height();
  EXPECT_GT(ChangedShare(*before, *after, BoxOf(*scene->vvcombKillCount(), *canvasEye, width, height)), 0.2f)
      << "the streak number is drawn";
  EXPECT_GT(ChangedShare(*before, *after, BoxOf(*scene->vvcombKill(), *canvasEye, width, height)), 0.1f)
      << "the label is drawn";
  // A patch in the middle fifth of the width: for a 500 by 800 picture, x 200 to 300 and y 100 to
  // 160. If it changed too, the differences above would not prove the banner was drawn.
  PixelBox road{width * 2 / 5, height / 8, width * 3 / 5, height / 5};
  EXPECT_LT(ChangedShare(*before, *after, road), 0.05f) << "the world is the same in both pictures";
}

}  // namespace
}  // namespace halvik
