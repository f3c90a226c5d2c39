#pragma once
// A race-world test scene: the engine fixture (undeclared log lines fail), the world's layer matrix, a
// fixed random seed, the sound keys recorded instead of played, and the map units' static events cleared
// afterwards.

#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/random.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/world_physics.h"

namespace halvik {

class WorldFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SetupWorldPhysics();
    engine::Random::Seed(7);
    // Tests may replace the track's rival hook; the one installed at start-up comes back afterwards.
    installedCreateAI = GameWorldMap::createAI;
    // The level sequence of the shipped build root, with no level chosen yet.
    if (!GameManager::config) {
      auto rows = MainTemplate::Lis();
      GameManager::config = rows.empty() ? nullptr : rows.front();
    }
    ThemeManager::Instance();
    halvik::SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
      sounds.push_back(key);
      return false;
    };
  }
  void TearDown() override {
    halvik::SampleSound2D::OnKey2Audio = nullptr;
    MapUnitGem::hostGetted.RemoveAll();
    MapUnitDeathZone::beStriked.RemoveAll();
    MapUnitVehicle::obeStriked.RemoveAll();
    MapUnitVehicle::beAttacked.RemoveAll();
    MapUnitWalker::beStriked.RemoveAll();
    halvik::ResourceCollector::ResetForTests();
    GameWorldMap::createAI = installedCreateAI;
    EngineFixture::TearDown();
  }
  // The preloaded templates and effects, as start-up leaves them.
  void Preload() {
    halvik::ResourceCollector::ResetForTests();
    halvik::ResourceCollector::CollectOnSplash();
    for (int i = 0; i < 30 && !halvik::ResourceCollector::IsLoadAllComplete(); ++i) Frames(1);
    ASSERT_TRUE(halvik::ResourceCollector::IsLoadAllComplete());
  }

  std::vector<std::string> sounds;

 private:
  decltype(GameWorldMap::createAI) installedCreateAI;
};

}  // namespace halvik
