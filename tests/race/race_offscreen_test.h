#pragma once
// An offscreen drawing test with the game's content ready for a race: the first main row, the theme
// manager, the preloaded templates, silent sounds and the race world's layer matrix. Afterwards the
// world's static strike events are emptied and the preloads dropped, so the next test starts clean.

#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/world_physics.h"

namespace halvik::race_test {

// The content a race needs, for fixtures that open their window themselves.
inline void PrepareRaceContent() {
  SetupWorldPhysics();
  engine::Random::Seed(7);
  if (!GameManager::config) {
    auto rows = MainTemplate::Lis();
    GameManager::config = rows.empty() ? nullptr : rows.front();
  }
  ThemeManager::Instance();
  SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
  ResourceCollector::ResetForTests();
  ResourceCollector::CollectOnSplash();
  render_test::DrawingAllocations drawing;
  for (int i = 0; i < 30 && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
}

inline void ReleaseRaceContent() {
  SampleSound2D::OnKey2Audio = nullptr;
  MapUnitDeathZone::beStriked.RemoveAll();
  MapUnitVehicle::obeStriked.RemoveAll();
  MapUnitWalker::beStriked.RemoveAll();
  ResourceCollector::ResetForTests();
}

// The race's main camera against a plain sky, with a sun: what the race pictures are drawn with.
inline engine::Camera* LightRaceView() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return nullptr;
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
  camera->SetFarClipPlane(300);
  engine::Node& sun = engine::Node::Create("Sun");
  sun.SetEulerAngles({50, -30, 0});
  sun.Add<engine::Light>();
  return camera;
}

class RaceOffscreenTest : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareRaceContent();
  }
  void TearDown() override {
    ReleaseRaceContent();
    OffscreenTest::TearDown();
  }
};

}  // namespace halvik::race_test
