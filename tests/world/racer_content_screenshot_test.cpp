// A few vehicle and weapon models drawn offscreen, one picture each, seen from the front right, the
// vehicles with a rider seated by their offset: each fills a good part of the middle of its picture in
// its own colour. The pictures are written next to the test's temporary files (HALVIK_SCREENSHOT_DIR
// chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "world/player_position_offset.h"

namespace halvik {

namespace {

class RacerContentScreenshotTest : public render_test::OffscreenTest {
 protected:
  std::shared_ptr<engine::ObjectTemplate> rider_;
};

struct Shot {
  std::string model;
  engine::Color colour;  // the model's main colour
};

// The box around everything the model draws.
engine::Bounds DrawnBounds(const engine::Node& model) {
  std::vector<engine::MeshRenderer*> renderers = model.GetAllInChildren<engine::MeshRenderer>(true);
  engine::Bounds box = renderers.front()->bounds();
  for (const engine::MeshRenderer* renderer : renderers) box.Encapsulate(renderer->bounds());
  return box;
}

TEST_F(RacerContentScreenshotTest, VehiclesAndWeaponsShowTheirShapeInTheirColour) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  const std::vector<Shot> shots = {
      {"Entities/Motorcycle/road_runner", {0.85f, 0.16f, 0.12f, 1}},
      {"Entities/Motorcycle/monster_kart", {0.35f, 0.85f, 0.15f, 1}},
      {"Entities/Motorcycle/crystal_unicorn", {0.85f, 0.75f, 0.98f, 1}},
      {"Entities/Motorcycle/twin_prop", {0.2f, 0.35f, 0.75f, 1}},
      {"Entities/Motorcycle/rocket_toboggan", {0.75f, 0.1f, 0.1f, 1}},
      {"Entities/Weapon/battle_axe", {0.7f, 0.72f, 0.76f, 1}},
      {"Entities/Weapon/minigun", {0.35f, 0.35f, 0.38f, 1}},
      {"Entities/Weapon/dragon_glaive", {0.85f, 0.15f, 0.1f, 1}},
  };
  rider_ = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress("Entities/Player/player"));
  ASSERT_TRUE(rider_);
  const char* dir = std::getenv("HALVIK_SCREENSHOT_DIR");
  const std::filesystem::path folder = dir ? dir : ::testing::TempDir();
  const engine::Color sky(0.55f, 0.75f, 0.95f, 1);
  engine::Node& cameraNode = engine::Node::Create("Main Camera");
  cameraNode.SetTag("MainCamera");
  auto& camera = cameraNode.Add<engine::Camera>();
  camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(sky);
  engine::Node& sun = engine::Node::Create("Sun");
  sun.SetEulerAngles({50, -30, 0});
  sun.Add<engine::Light>();
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.model);
    engine::LogCapture log;
    auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(shot.model));
    ASSERT_TRUE(tmpl);
    engine::Node& model = engine::Templates::Instantiate(*tmpl);
    if (auto* body = model.Get<engine::RigidBody>()) body->SetIsKinematic(true);
    bool weapon = shot.model.find("/Weapon/") != std::string::npos;
    // A vehicle carries the rider as the race seats it: on the chassis, moved by the vehicle's offset.
    if (!weapon) {
      engine::Node* seat = HalvikUtils::FindNodeInAllChildren(&model, "chassis");
      ASSERT_NE(seat, nullptr);
      engine::Node& rider = engine::Templates::Instantiate(*rider_, seat);
      if (engine::Node* skin = rider.Find("SkinMesh")) skin->SetActive(true);
      auto* offset = model.Get<PlayerPositionOffset>();
      ASSERT_NE(offset, nullptr);
      rider.Translate(offset->offset, engine::Space::World);
    }
    // Weapons lie along +z; turned across the view and drawn at the size a garage stand shows them.
    if (weapon) {
      model.SetEulerAngles({0, 90, -35});
    }
    engine::Bounds box = DrawnBounds(model);
    float size = std::max({box.extents.x, box.extents.y, box.extents.z});
    cameraNode.SetPosition(box.center + engine::Vector3(0.8f, 0.45f, 0.55f).normalized() * size * (weapon ? 3.4f : 3.2f));
    cameraNode.LookAt(box.center);

    auto image = Frame(3);
    ASSERT_TRUE(image);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    std::string file = "racer_" + shot.model.substr(shot.model.rfind('/') + 1) + ".png";
    auto png = image->EncodeToPNG();
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    auto drawn = FindPixels(*image, [&sky](engine::Color c) {
      return std::fabs(c.r - sky.r) + std::fabs(c.g - sky.g) + std::fabs(c.b - sky.b) > 0.1f;
    });
    int w = image->width(), h = image->height();
    EXPECT_GT(drawn.count, w * h / 40) << "the model is too small to see";
    EXPECT_LT(drawn.minX, w / 2);
    EXPECT_GT(drawn.maxX, w / 2);
    // Lit, the main colour keeps its proportions: some pixel is a brighter or darker shade of it.
    engine::Color main = shot.colour;
    auto shadeOfMain = [&main](engine::Color c) {
      float scale = (c.r + c.g + c.b) / (main.r + main.g + main.b);
      return scale > 0.3f && std::fabs(c.r - main.r * scale) < 0.08f && std::fabs(c.g - main.g * scale) < 0.08f &&
             std::fabs(c.b - main.b * scale) < 0.08f;
    };
    EXPECT_GT(FindPixels(*image, shadeOfMain).count, 40) << "no pixel in the colour of " << shot.model;
    engine::Destroy(model);
    engine::Engine::Run(1);
  }
}

}  // namespace

}  // namespace halvik
