#pragma once
// A race HUD test scene: a shipped level set up by the headless harness (its racers, track, main camera
// and the overlay canvas "Canvas" with "TopLayer" and the HUD), on a 720 x 1280 screen, nothing raced yet.
// The overlay canvas has no camera, so its world units are screen pixels.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "race/game_world_level_info.h"
#include "race/race_harness.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"
#include "world/world_fixture.h"

namespace halvik {

class RaceHudFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    Preload();
    if (HasFatalFailure()) return;
    RaceHarnessOptions options;
    options.rivals = 2;
    race = std::make_unique<RaceHarness>(options);
    ASSERT_TRUE(race->Setup()) << race->error();
    hud = GameWorldLevelInfo::current();
    ASSERT_NE(hud, nullptr);
    topLayer = hud->node().parent();
    host = race->host();
    ASSERT_NE(host, nullptr);
    for (Motorcycle* racer : race->racers())
      if (auto* rival = dynamic_cast<MotorcycleAI*>(racer)) rivals.push_back(rival);
    ASSERT_FALSE(rivals.empty());
  }
  void TearDown() override {
    race.reset();
    WorldFixture::TearDown();
  }

  // The screen point the main camera sees at `world`.
  static engine::Vector3 Screen(engine::Vector3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }

  std::unique_ptr<RaceHarness> race;
  GameWorldLevelInfo* hud = nullptr;
  engine::Node* topLayer = nullptr;
  MotorcycleHost* host = nullptr;
  std::vector<MotorcycleAI*> rivals;
};

}  // namespace halvik
