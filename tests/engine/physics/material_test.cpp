/*
 * Checks loading physics materials, combining their values, and their effect on moving bodies.
 * Loading is tested with packaged materials and with files written to a temporary directory, both
 * good and bad. The combine rules are tested as plain arithmetic. The last tests run the same
 * scene twice, with no material and with a loaded one, and compare bounce height or sliding speed.
 * Between the two runs the engine is reset and an empty scene created, so no objects carry over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app.h"
#include "physics_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace engine::testing {
namespace {

using MaterialTest = PhysicsTest;

struct PackagedCase {
  const char* path;
  float friction;
  float bounciness;
};

class PackagedMaterials : public PhysicsTest, public ::testing::WithParamInterface<PackagedCase> {};

TEST_P(PackagedMaterials, LoadByResourcePath) {
  auto material = PhysicMaterial::Load(GetParam().path);
  // Stops here on a failed load, because the next lines dereference the pointer.
  ASSERT_NE(material, nullptr);
  EXPECT_FLOAT_EQ(material->dynamicFriction, GetParam().friction);
  EXPECT_FLOAT_EQ(material->bounciness, GetParam().bounciness);
  // Compares pointers, not values: a second load must return the same object, so a change made
  // through one holder is seen by all.
  EXPECT_EQ(PhysicMaterial::Load(GetParam().path), material) << "loaded once and shared";
}

INSTANTIATE_TEST_SUITE_P(Assets, PackagedMaterials,
                         ::testing::Values(PackagedCase{"Physic Material/slippy", 0.0f, 0.0f},
                                           PackagedCase{"Physic Material/bounce", 0.3f, 0.8f},
                                           PackagedCase{"Physic Material/fireball", 1.0f, 0.1f}));

TEST_F(MaterialTest, BadMaterialsLogAndGiveNull) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Physics material ");
  expectCleanLog_ = false;
  testing_support::TempPackagedDir packaged;
  packaged.Write("physics/broken.json", "{ not json");
  packaged.Write("physics/wrong.json", R"({"bounciness": "high"})");
  packaged.Write("physics/clamped.json", R"({"bounciness": 3, "dynamicFriction": -1, "bounceCombine": "Maximum"})");
  // Drops materials cached earlier, so the loads below are answered from the files just written.
  PhysicMaterial::ClearCache();
  EXPECT_EQ(PhysicMaterial::Load("Physic Material/missing"), nullptr);
  EXPECT_EQ(PhysicMaterial::Load("Physic Material/broken"), nullptr);
  EXPECT_EQ(PhysicMaterial::Load("Physic Material/wrong"), nullptr);
  // Although clamped.json exists, a path with parent steps must give null.
  EXPECT_EQ(PhysicMaterial::Load("../physics/clamped/.."), nullptr);
  auto clamped = PhysicMaterial::Load("clamped");
  ASSERT_NE(clamped, nullptr);
  // Out-of-range numbers are pulled to the nearest limit instead of failing the load: 3 becomes 1
  // and, below, -1 becomes 0. A value of the wrong type, as in wrong.json, does fail it.
  EXPECT_EQ(clamped->bounciness, 1.0f);
  EXPECT_EQ(clamped->dynamicFriction, 0.0f);
  EXPECT_EQ(clamped->bounceCombine, PhysicMaterialCombine::Maximum);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Physics material 'Physic Material/broken' couldn't be loaded"));
  // Cleared again so that materials from the temporary files are not served to later tests.
  PhysicMaterial::ClearCache();
}

struct CombineCase {
  PhysicMaterialCombine a, b;
  float expected;  // of 0.2 and 0.6
};

class CombineRules : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineRules, TheLaterRuleWins) {
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, GetParam().a, 0.6f, GetParam().b), GetParam().expected);
}

using C = PhysicMaterialCombine;
// When the two sides differ, one rule is used for both values. Multiply over Average gives 0.2 *
// 0.6 = 0.12, and Maximum wins over both Minimum and Multiply, giving 0.6.
INSTANTIATE_TEST_SUITE_P(Table, CombineRules,
                         ::testing::Values(CombineCase{C::Average, C::Average, 0.4f}, CombineCase{C::Minimum, C::Average, 0.2f},
                                           CombineCase{C::Average, C::Multiply, 0.12f},
                                           CombineCase{C::Maximum, C::Minimum, 0.6f},
                                           CombineCase{C::Multiply, C::Maximum, 0.6f}));

// Restitution after a drop from 2 m: how high the ball comes back.
float BounceHeight(PhysicsTest& test, std::shared_ptr<PhysicMaterial> ballMaterial) {
  (void)test;
  Node& ground = Node::Create("ground");
  ground.SetPosition(Vector3(0, -0.5f, 0));
  ground.Add<BoxCollider>().SetSize(Vector3(20, 1, 20));
  Node& ball = Node::Create("ball");
  // The radius is 0.25, so the lowest point of the ball starts exactly 2 m above the ground's top
  // at 0.
  ball.SetPosition(Vector3(0, 2.25f, 0));
  auto& sphere = ball.Add<SphereCollider>();
  sphere.SetRadius(0.25f);
  sphere.SetMaterial(std::move(ballMaterial));
  ball.Add<RigidBody>();
  float peak = 0.0f;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Engine::Tick(Time::kFixedDelta);
    float y = ball.position().y - 0.25f;
    if (y < 0.05f) landed = true;
    // Heights count only after the first landing, otherwise the 2 m start would be the peak.
    if (landed) peak = std::max(peak, y);
  }
  return peak;
}

TEST_F(MaterialTest, BouncinessMakesABallBounce) {
  EXPECT_LT(BounceHeight(*this, nullptr), 0.1f);
  Engine::Reset();
  Scenes::CreateEmpty("Physics");
  // A full restitution of 0.8 returns about 0.64 * 2 = 1.28 m. Averaged with a ground of
  // bounciness 0 it would be 0.4 and only 0.32 m, so the bound also shows that the ball's
  // bounciness is not diluted.
  EXPECT_GT(BounceHeight(*this, PhysicMaterial::Load("Physic Material/bounce")), 0.8f);
}

TEST_F(MaterialTest, SlippyMaterialSlidesWhereTheDefaultStops) {
  auto slide = [](std::shared_ptr<PhysicMaterial> material) {
    Node& ground = Node::Create("ground");
    ground.SetPosition(Vector3(0, -0.5f, 0));
    ground.Add<BoxCollider>().SetSize(Vector3(200, 1, 200));
    Node& crate = Node::Create("crate");
    crate.SetPosition(Vector3(0, 0.25f, 0));
    auto& box = crate.Add<BoxCollider>();
    box.SetSize(Vector3(0.5f, 0.5f, 0.5f));
    box.SetMaterial(std::move(material));
    auto& body = crate.Add<RigidBody>();
    // One step on the ground before the push, so the crate starts sliding from rest and not from
    // the moment of its creation.
    Engine::Tick(Time::kFixedDelta);
    body.SetVelocity(Vector3(0, 0, 5));
    for (int i = 0; i < 100; ++i) Engine::Tick(Time::kFixedDelta);
    return body.velocity().z;
  };
  EXPECT_LT(slide(nullptr), 0.1f);
  Engine::Reset();
  Scenes::CreateEmpty("Physics");
  // Keeping all 5 m/s for 2 s needs a combined friction of about zero, so the material's 0 must
  // prevail over the ground's default.
  EXPECT_NEAR(slide(PhysicMaterial::Load("Physic Material/slippy")), 5.0f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
