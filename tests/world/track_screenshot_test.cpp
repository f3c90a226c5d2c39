// A shipped level drawn offscreen from behind the start line: the road's colour fills the lower middle
// of the picture and the verges flank it. The picture is written next to the test's temporary files
// (HALVIK_SCREENSHOT_DIR chooses the folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "framework/resource_collector.h"
#include "world/game_world_map.h"

namespace halvik {

namespace {

using TrackScreenshotTest = render_test::OffscreenTest;

TEST_F(TrackScreenshotTest, ADesertLevelSeenFromBehindTheStartLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  engine::LogCapture log;
  halvik::ResourceCollector::ResetForTests();
  halvik::ResourceCollector::CollectOnSplash();
  for (int i = 0; i < 30 && !halvik::ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);

  engine::Node& cameraNode = engine::Node::Create("Main Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetPosition({0, 3.5f, -3});
  cameraNode.SetEulerAngles({14, 0, 0});
  auto& camera = cameraNode.Add<engine::Camera>();
  camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
  camera.SetFarClipPlane(300);
  engine::Node& sun = engine::Node::Create("Sun");
  sun.SetEulerAngles({50, -30, 0});
  sun.Add<engine::Light>();

  auto& map = engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
  map.Serialize(std::string("Levels/desert_01"), true);
  auto image = Frame(6);
  ASSERT_TRUE(image);
  ASSERT_TRUE(map.elementsLoaded());
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

  render_test::SaveShot(*image, "track_desert_01.png");

  // The road (brown, darker than the sand) under the camera, the sky above the horizon.
  auto roadLike = [](engine::Color c) { return c.r > c.b + 0.08f && c.r < 0.8f && c.g < 0.65f; };
  auto skyLike = [](engine::Color c) { return c.b > c.r + 0.2f; };
  int w = image->width(), h = image->height();
  EXPECT_TRUE(roadLike(Pixel(*image, w / 2, h / 8))) << "bottom centre";
  EXPECT_TRUE(skyLike(Pixel(*image, w / 2, h - 4))) << "top";
  halvik::ResourceCollector::ResetForTests();
}

}  // namespace

}  // namespace halvik
