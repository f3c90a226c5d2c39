// Each boss drawn offscreen on a road beside a motorcycle, from behind and above the way the player
// comes up on it, and the boss pickups and shots on the road: the pictures are written next to the test's
// temporary files (HALVIK_SCREENSHOT_DIR chooses the folder) to be looked at, and each boss must fill a
// fair part of its picture in its own colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_fixture.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

// Builds a small road scene, instantiates the bosses, motorcycle, pickups and shots into it and
// renders them through a throwaway camera, so their look can be judged by eye and roughly by
// counting pixels. The fixture lays the road and a light before each test. Shoot saves the picture
// and hands the texture back for FindPixels, which counts by the colour rules of Looks or a rule
// given on the spot. Both tests skip themselves under the address sanitizer.
constexpr int kShotWidth = 480;
constexpr int kShotHeight = 360;

class BossLookTest : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that call, so it has to be asked
    // for here before nodes are made for a scene that will not be drawn.
    if (IsSkipped() || HasFatalFailure()) return;
    Road();
    engine::Node& sun = engine::Node::Create("Sun");
    sun.SetEulerAngles({50, -30, 0});
    sun.Add<engine::Light>();
  }
  void TearDown() override {
    // The collector is reached through static calls, so what one test loaded would carry over to
    // the next without this reset.
    ResourceCollector::ResetForTests();
    OffscreenTest::TearDown();
  }

  static engine::Node& Instantiate(const std::string& name) {
    auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(name));
    EXPECT_TRUE(tmpl) << name;
    // A failed load is recorded by the EXPECT and an empty node with the same name stands in, so
    // callers can use the reference without a check.
    return tmpl ? engine::Templates::Instantiate(*tmpl) : engine::Node::Create(name);
  }

  static void Block(const char* name, engine::Vector3 position, engine::Vector3 scale, engine::Color colour) {
    engine::Node& node = engine::Node::Create(name);
    node.SetPosition(position);
    node.SetLocalScale(scale);
    node.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetColor(colour);
    node.Add<engine::MeshRenderer>().SetSharedMaterial(material);
  }
  // A road 15 wide with lane marks, between verges.
  static void Road() {
    // Blocks are centred on their position: height 1 at y -0.5 puts the road's surface at 0, where
    // the motorcycle stands. The verges meet its edges at x -7.5 and 7.5 with their tops at -0.05,
    // and the marks rise to 0.01 so they do not share a plane with the road.
    Block("road", {0, -0.5f, 40}, {15, 1, 140}, {0.3f, 0.3f, 0.32f, 1});
    Block("verge_L", {-12.5f, -0.55f, 40}, {10, 1, 140}, {0.35f, 0.55f, 0.25f, 1});
    Block("verge_R", {12.5f, -0.55f, 40}, {10, 1, 140}, {0.35f, 0.55f, 0.25f, 1});
    for (float z = -20; z < 120; z += 10) Block("mark", {0, 0.005f, z}, {0.2f, 0.01f, 4}, {0.9f, 0.9f, 0.85f, 1});
  }

  // Draws the view from `eye` toward `at` and writes it as `file`.
  std::shared_ptr<engine::RenderTexture> Shoot(engine::Vector3 eye, engine::Vector3 at, const std::string& file,
                                               int width = kShotWidth, int height = kShotHeight, float fov = 45) {
    engine::Node& node = engine::Node::Create("ShotCamera");
    node.SetPosition(eye);
    node.LookAt(at);
    auto& camera = node.Add<engine::Camera>();
    camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
    camera.SetFieldOfView(fov);
    camera.SetFarClipPlane(300);
    auto target = std::make_shared<engine::RenderTexture>(width, height, 24);
    camera.SetTargetTexture(target);
    Frame(12);
    render_test::SaveShot(*target, file);
    // The camera goes while the texture lives on through the returned pointer. Left in place, the
    // cameras would pile up with each shot.
    engine::Destroy(node);
    return target;
  }
};

// The colour each boss is painted in, roughly, as it shows lit.
struct Look {
  BossType type;
  // Tells whether a pixel counts as the boss's. The rules largely compare channels with each
  // other, because shade darkens all three together: for the car, (0.5, 0.15, 0.1) passes as 0.5
  // is above both 0.375 and 0.25.
  std::function<bool(engine::Color)> own;
};

const std::vector<Look>& Looks() {
  static const std::vector<Look> looks = {
      {BossType::beast, [](engine::Color c) { return c.r > 0.35f && c.r > c.g * 1.5f && c.g > c.b * 1.5f; }},
      {BossType::car, [](engine::Color c) { return c.r > 0.3f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; }},
      {BossType::copter, [](engine::Color c) { return c.b > c.r + 0.03f && c.b < 0.45f && c.g < 0.4f; }},
      {BossType::dragon, [](engine::Color c) { return c.b > c.g * 1.6f && c.r > c.g * 1.5f && c.b > 0.2f; }},
      {BossType::drone, [](engine::Color c) { return c.g > 0.55f && c.b > 0.6f && c.b >= c.r; }},
      {BossType::fighter, [](engine::Color c) {
         return c.r > 0.2f && c.r < 0.75f && c.b > c.r && c.b - c.r < 0.12f && c.g > c.r * 0.95f;
       }},
      {BossType::tank, [](engine::Color c) { return c.g > c.r && c.g > c.b * 1.4f && c.g > 0.15f && c.g < 0.6f; }},
  };
  return looks;
}

TEST_F(BossLookTest, EachBossBesideAMotorcycleFromBehindAndAbove) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  const MotorcycleTemplate* motor = MotorcycleTemplate::Lis().front();
  for (const Look& look : Looks()) {
    const BossTemplate* row = nullptr;
    for (const BossTemplate* candidate : BossTemplate::Lis())
      if (candidate->type == look.type) row = candidate;
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->prefabPath);
    engine::Node& bike = Instantiate(motor->prefabPath);
    bike.SetPosition({1.2f, 0, 24});
    engine::Node& boss = Instantiate(row->prefabPath);
    const engine::Vector3 at(-row->halfRoadWidth, row->driveHeight, 30);
    boss.SetPosition(at);
    // With halfRoadWidth 3 and driveHeight 1 the boss is at (-3, 1, 30), the lift is 3 and the eye
    // is at (1, 4, 19). Above height 3 the lift follows the height: 5 gives 4, an eye at y 9.
    const float lift = row->driveHeight > 3 ? row->driveHeight - 1.0f : 3.0f;
    // Keeps what follows the last underscore of the path; without one, npos + 1 wraps to 0 and the
    // whole path is used.
    const std::string name = "boss_" + row->prefabPath.substr(row->prefabPath.rfind('_') + 1);
    const engine::Vector3 eye = at + engine::Vector3(4, lift, -11);
    auto image = Shoot(eye, at + engine::Vector3(0, 1.0f, 0), name + ".png");
    auto own = FindPixels(*image, look.own);
    EXPECT_GT(own.count, kShotWidth * kShotHeight / 25) << row->prefabPath << " hardly shows in its colour";
    // As the player sees it from the follow camera over the motorcycle, the boss its first phase's lead
    // ahead, on a portrait screen.
    bike.SetPosition({0, 0, 0});
    boss.SetPosition({-row->halfRoadWidth, row->driveHeight, row->attributeList.front()->keepDistance});
    auto race = Shoot({0, 3.2f, -6.5f}, {0, 1, 6}, name + "_race.png", 270, 480, 60);
    EXPECT_GT(FindPixels(*race, look.own).count, 270 * 480 / 400) << row->prefabPath << " is lost at its lead";
    // The attack pictures are framed around this spot. Their eye moves in to 7 behind the boss, at
    // z 23, which leaves the motorcycle at 0 out of view.
    boss.SetPosition(at);
    // The attack poses: the beast's open jaw, the dragon's spread wings and open jaw.
    if (auto* animator = boss.GetInChildren<engine::Animator>(true); animator && row->type == BossType::beast) {
      animator->CrossFade("attack01", 0.15f);
      Shoot(eye + engine::Vector3(-4, -1, 4), at + engine::Vector3(0, 1.5f, 0), name + "_attack.png");
    } else if (animator && row->type == BossType::dragon) {
      animator->SetBool("Attack", true);
      Shoot(eye + engine::Vector3(-4, -1, 4), at + engine::Vector3(0, 1.5f, 0), name + "_attack.png");
    }
    engine::Destroy(boss);
    engine::Destroy(bike);
    Frame(1);
  }
}

TEST_F(BossLookTest, ThePickupsAndShotsOnTheRoad) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ResourceCollector::ResetForTests();
  ResourceCollector::CollectOnSplash();
  for (int i = 0; i < 30 && !ResourceCollector::IsLoadAllComplete(); ++i) Frame(1);
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  Instantiate("Entities/Boss/rocket").SetPosition({-2, 0, 30});
  Instantiate("Entities/Boss/XueBao").SetPosition({2, 0, 30});
  GameManager::PlayITOEffect("daoju", nullptr, 0)->SetPosition({-2, 0, 30});
  GameManager::PlayITOEffect("daoju_xuebao", nullptr, 0)->SetPosition({2, 0, 30});
  float x = -3;
  for (const char* shot : {"grenade01", "grenade", "fireball", "HuanPi/bulletBlue/PlasmaRed_Big_Projectile",
                           "HuanPi/bulletBlue/PlasmaOceanBlue_Big_Projectile"}) {
    engine::Node* effect = GameManager::PlayITOEffect(shot, nullptr, 0);
    ASSERT_NE(effect, nullptr) << shot;
    effect->SetPosition({x, 0.8f, 25});
    // A shot with a body could drop or fly off during the frames Shoot runs; kinematic holds it at
    // its place, 1.5 from the next, from x -3 to 3.
    if (auto* body = effect->Get<engine::RigidBody>()) body->SetIsKinematic(true);
    x += 1.5f;
  }
  auto image = Shoot({0, 3.5f, 17}, {0, 0.8f, 28}, "boss_pickups_and_shots.png");
  // Asks for orange to yellow. The blue limit leaves out the sky and the lane marks, both high in
  // blue, and 200 pixels are about 0.1% of the picture.
  auto warm = FindPixels(*image, [](engine::Color c) { return c.r > 0.8f && c.g > 0.5f && c.b < 0.35f; });
  EXPECT_GT(warm.count, 200) << "the pickups' glow and the fireball do not show";
}

}  // namespace
}  // namespace halvik
