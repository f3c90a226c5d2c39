// The melee weapon's trail: samples of the blade between its base and tip while emitting, kept in the
// rider's space so the ribbon rides along, and emission that turns itself off after emitTime.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"
#include "world/melee_weapon_trail.h"

namespace halvik {

namespace {

// The blade is 1 long, from base to tip, and hangs under the rider. Turning the blade therefore
// makes new samples, while moving the rider shifts the whole setup.
class MeleeWeaponTrailTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    rider = &engine::Node::Create("rider");
    blade = &engine::Node::Create("blade", rider);
    engine::Node& base = engine::Node::Create("base", blade);
    engine::Node& tip = engine::Node::Create("tip", blade);
    tip.SetLocalPosition({0, 0, 1});
    engine::Node& trailNode = engine::Node::Create("trail", blade);
    trail = &trailNode.Add<MeleeWeaponTrail>();
    trail->base = &base;
    trail->tip = &tip;
    trail->lifeTime = 1;
    // Emission starts off, so each test can choose the root and the emit time before the first
    // sample is taken.
    trail->SetEmit(false);
  }
  // Swings the blade a little every frame.
  void Swing(int frames) {
    for (int i = 0; i < frames; ++i) {
      // A turn of 10 degrees moves the tip about 0.17, so consecutive samples differ.
      blade->SetLocalEulerAngles({0, blade->localEulerAngles().y + 10, 0});
      Frames(1);
    }
  }

  engine::Node* rider = nullptr;
  engine::Node* blade = nullptr;
  MeleeWeaponTrail* trail = nullptr;
};

TEST_F(MeleeWeaponTrailTest, PointsRideWithTheRoot) {
  trail->root = rider;
  trail->SetEmit(true);
  Swing(5);
  ASSERT_GE(trail->sampleCount(), 3);
  auto before = trail->GetSample(0);
  // With emission off and no frame run after the move, the shift can only come from converting the
  // stored sample through the root.
  trail->SetEmit(false);
  rider->SetPosition({4, 0, 30});
  auto after = trail->GetSample(0);
  EXPECT_EQ(after.first, before.first + engine::Vector3(4, 0, 30));
  EXPECT_EQ(after.second, before.second + engine::Vector3(4, 0, 30));
}

// Without a root the samples are kept in world space, so moving the rider leaves them alone.
TEST_F(MeleeWeaponTrailTest, WithoutARootPointsStayWhereTheyWereLeft) {
  trail->SetEmit(true);
  Swing(5);
  auto before = trail->GetSample(0);
  trail->SetEmit(false);
  rider->SetPosition({4, 0, 30});
  EXPECT_EQ(trail->GetSample(0).first, before.first);
}

TEST_F(MeleeWeaponTrailTest, EmissionStopsAfterEmitTimeAndPointsFade) {
  trail->SetEmitTime(0.2f);
  trail->SetEmit(true);
  EXPECT_TRUE(trail->Emit());
  // 15 frames are 0.25 s, just past the emit time of 0.2, so points remain.
  Swing(15);
  EXPECT_FALSE(trail->Emit());
  int left = trail->sampleCount();
  EXPECT_GT(left, 0);
  // Another 70 frames are about 1.17 s, longer than the lifeTime of 1.
  Swing(70);
  EXPECT_EQ(trail->sampleCount(), 0) << "each point lives lifeTime";
  trail->SetEmit(true);
  Swing(3);
  EXPECT_GT(trail->sampleCount(), 0) << "switching on again restarts the countdown";
}

// The template names base and tip as nodes, and both must resolve to nodes of the same built
// stick.
TEST_F(MeleeWeaponTrailTest, AWeaponTemplateNamesItsTrailByType) {
  engine::Json model = engine::Json::parse(R"({"name": "stick", "children": [
      {"name": "Base"}, {"name": "Tip", "position": [0, 0, 0.9]},
      {"name": "trail", "components": [{"type": "MeleeWeaponTrail", "base": {"node": "Base"},
                                        "tip": {"node": "Tip"}, "lifeTime": 0.3, "emit": false}]}]})");
  engine::Node& stick = engine::Templates::Build(model, nullptr, "test");
  auto* built = stick.Find("trail")->Get<MeleeWeaponTrail>();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->tip.get(), stick.Find("Tip"));
  EXPECT_FLOAT_EQ(built->lifeTime, 0.3f);
  EXPECT_FALSE(built->Emit());
}

}  // namespace

}  // namespace halvik
