// A boss fight drawn offscreen from the follow camera: the harness races a boss level until the boss,
// ahead of the player and hit a few times already, has shots in the air while the player rides off the
// centre line, and that frame is drawn: the road with the player's tyre marks, the player's vehicle in
// front of the camera, the boss further up the road and its fireballs between them. The picture is written next to the test's temporary files
// (HALVIK_SCREENSHOT_DIR chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "race/race_offscreen_test.h"
#include "engine/scene.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/race_harness.h"
#include "world/boss.h"
#include "world/boss_projectiles.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle_host.h"
#include "world/world_physics.h"

namespace halvik {

namespace {

class BossScreenshotTest : public race_test::RaceOffscreenTest {};

// Whether the camera sees `point` in its picture, not too close to an edge.
bool InView(const engine::Camera& camera, engine::Vector3 point) {
  engine::Vector3 v = camera.WorldToViewportPoint(point);
  return v.z > 0 && v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f;
}

float Brightness(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

int ShotsInView(const engine::Camera& camera) {
  int count = 0;
  for (auto* shot : engine::Scenes::FindAll<Fireball1>()) count += InView(camera, shot->node().position());
  for (auto* shot : engine::Scenes::FindAll<Fireball2>()) count += InView(camera, shot->node().position());
  return count;
}

TEST_F(BossScreenshotTest, ADragonFightFromTheFollowCamera) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  engine::LogCapture log;
  RaceHarnessOptions options;
  options.level = "100106";
  options.boss = "7004";
  options.motorcycle = "1021";
  options.motorLevel = 7;
  options.weapon = "2025";
  options.weaponLevel = 7;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  engine::Camera* camera = race_test::LightRaceView();
  ASSERT_NE(camera, nullptr);
  // Nothing is drawn until the frame the picture shows.
  camera->SetEnabled(false);

  race.Start();
  bool fighting = false;
  for (int frame = 0; frame < 60 * 60 && !fighting; ++frame) {
    if (!race.Step()) break;
    Boss* boss = race.boss();
    fighting = boss && std::fabs(race.host()->node().position().x) > 1.5f && boss->HP() < boss->template_().maxHP && InView(*camera, boss->attackTarget()->position()) &&
               ShotsInView(*camera) >= 1;
  }
  ASSERT_TRUE(fighting) << race.ResultLine();
  camera->SetEnabled(true);
  auto image = Frame(1);
  ASSERT_TRUE(image);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

  render_test::SaveShot(*image, "boss_fight.png");

  // The player's phantom cruiser, purple, sits in the lower middle of the picture.
  auto purple = [](engine::Color c) { return c.b > c.g + 0.08f && c.r > c.g + 0.02f && c.b > 0.12f; };
  auto player = FindPixels(*image, purple);
  int w = image->width(), h = image->height();
  EXPECT_GT(player.count, w * h / 400) << "the player's vehicle is not in view";

  // Its tyre marks run from under it to the picture's lower edge: in the rows below it, a stretch of the
  // road clearly darker than the rest of the row, away from the road's edges at the picture's sides.
  int markedRows = 0;
  const int below = std::max(1, player.minY);
  for (int y = 0; y < below; ++y) {
    std::vector<float> row;
    for (int x = 0; x < w; ++x) row.push_back(Brightness(image->GetPixel(x, y)));
    std::vector<float> sorted = row;
    std::nth_element(sorted.begin(), sorted.begin() + w / 2, sorted.end());
    const float road = sorted[static_cast<std::size_t>(w / 2)];
    int run = 0, longest = 0;
    for (int x = w / 4; x < w * 3 / 4; ++x) {
      run = row[static_cast<std::size_t>(x)] < 0.85f * road ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= w / 30) ++markedRows;
  }
  EXPECT_GT(markedRows, below / 2) << "no tyre marks below the player's vehicle";
}

}  // namespace
}  // namespace halvik
