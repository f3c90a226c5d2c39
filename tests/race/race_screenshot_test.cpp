// A race in progress drawn offscreen from the follow camera: the harness races a shipped level until the
// player's gun has just hit a rival with other rivals ahead, and that frame is drawn: the road, the
// player's vehicle and rider in front of the camera, rivals further up the road and the strike's effect,
// all lit. The picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the
// folder) to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "race/race_offscreen_test.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/race_harness.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world/world_physics.h"

namespace halvik {

namespace {

class RaceScreenshotTest : public race_test::RaceOffscreenTest {};

// Rivals in front of the camera: further up the road than the player, within what the picture shows.
int RivalsAhead(RaceHarness& race, float from, float to) {
  int count = 0;
  const float z = race.host()->node().position().z;
  for (Motorcycle* racer : race.racers())
    if (racer != race.host() && racer->node().position().z > z + from && racer->node().position().z < z + to) ++count;
  return count;
}

TEST_F(RaceScreenshotTest, APlayersGunStrikeAmongRivalsFromTheFollowCamera) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  engine::LogCapture log;
  RaceHarnessOptions options;
  options.level = "100102";
  options.rivals = 8;
  options.motorcycle = "1021";
  options.motorLevel = 7;
  options.weapon = "2027";
  options.weaponLevel = 7;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  engine::Camera* camera = race_test::LightRaceView();
  ASSERT_NE(camera, nullptr);
  // Nothing is drawn until the frame the picture shows.
  camera->SetEnabled(false);

  race.Start();
  bool struck = false;
  for (int frame = 0; frame < 60 * 60 && !struck; ++frame) {
    const int hits = race.result().hits;
    if (!race.Step()) break;
    struck = race.result().hits > hits && RivalsAhead(race, 1.5f, 30) >= 2;
  }
  ASSERT_TRUE(struck) << race.ResultLine();
  camera->SetEnabled(true);
  auto image = Frame(1);
  ASSERT_TRUE(image);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

  render_test::SaveShot(*image, "race_in_progress.png");

  // The player's phantom cruiser, purple, sits in the lower middle of the picture, lit: some of it is
  // brighter than its shadowed side.
  auto purple = [](engine::Color c) { return c.b > c.g + 0.08f && c.r > c.g + 0.02f && c.b > 0.12f; };
  auto player = FindPixels(*image, purple);
  int w = image->width(), h = image->height();
  EXPECT_GT(player.count, w * h / 400) << "the player's vehicle is not in view";
  EXPECT_GT(player.maxX, w / 3);
  EXPECT_LT(player.minX, w * 2 / 3);
}

}  // namespace
}  // namespace halvik
