// The race world's layer matrix: which layers meet which once the game has set it up, and what that
// means for a racer's hit box, its wheels and the bosses' projectiles in a headless physics scene.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "support/engine_fixture.h"
#include "world/world_physics.h"

namespace halvik {
namespace {

using engine::Layers;
using engine::Physics;

class WorldPhysicsTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SetupWorldPhysics();
  }

  static engine::Node& StaticBox(int layer, engine::Vector3 position, engine::Vector3 size) {
    engine::Node& node = engine::Node::Create("box");
    node.SetLayer(layer);
    node.SetPosition(position);
    node.Add<engine::BoxCollider>().SetSize(size);
    return node;
  }
};

TEST_F(WorldPhysicsTest, TheRaceWorldsPairs) {
  struct Case {
    int a;
    int b;
    bool meet;
  };
  const Case cases[] = {
      // Hit boxes ram each other and road vehicles, hit obstacles and edges, pick up pickups and rest on
      // the road when a landing is too hard for the suspension; they pass over pads and ramps.
      {Layers::Motor, Layers::Motor, true},
      {Layers::Motor, Layers::Vehicle, true},
      {Layers::Motor, Layers::Obstacle, true},
      {Layers::Motor, Layers::Boundary, true},
      {Layers::Motor, Layers::Walker, true},
      {Layers::Motor, Layers::Gem, true},
      {Layers::Motor, Layers::Rocket, true},
      {Layers::Motor, Layers::Road, true},
      {Layers::Motor, Layers::Default, true},
      {Layers::Motor, Layers::AccelerationRibbon, false},
      // The wheels stand on the road, pads, ramps and slow-zone ground, never on a projectile.
      {Layers::Wheel, Layers::Road, true},
      {Layers::Wheel, Layers::AccelerationRibbon, true},
      {Layers::Wheel, Layers::SlowZone, true},
      {Layers::Wheel, Layers::Grenade, false},
      {Layers::Wheel, Layers::Fireball, false},
      // Projectiles hit the vehicles and land on the road, and leave each other alone.
      {Layers::Grenade, Layers::Motor, true},
      {Layers::Grenade, Layers::Road, true},
      {Layers::Fireball, Layers::Motor, true},
      {Layers::Fireball, Layers::Road, true},
      {Layers::Fireball, Layers::Boundary, true},
      {Layers::Grenade, Layers::Grenade, false},
      {Layers::Grenade, Layers::Fireball, false},
      {Layers::Fireball, Layers::Fireball, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Layers::LayerToName(c.a) + " / " + Layers::LayerToName(c.b));
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(c.a, c.b), c.meet);
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(c.b, c.a), c.meet);
  }
}

TEST_F(WorldPhysicsTest, ExactlyTheListedPairsAreIgnoredAndASecondSetUpChangesNothing) {
  std::set<std::pair<int, int>> listed;
  for (const IgnoredLayerPair& pair : IgnoredLayerPairs()) {
    EXPECT_NE(pair.reason, nullptr);
    listed.insert({pair.layerA, pair.layerB});
    listed.insert({pair.layerB, pair.layerA});
  }
  SetupWorldPhysics();
  for (int a = 0; a < Layers::Count; ++a)
    for (int b = 0; b < Layers::Count; ++b)
      EXPECT_EQ(Physics::GetIgnoreLayerCollision(a, b), listed.count({a, b}) > 0) << a << " / " << b;
}

// A racer's hit box moving along the road at the height of a ramp's front edge: a ramp lets it through
// (the wheels ride the ramp), a road edge or a road vehicle stops it.
TEST_F(WorldPhysicsTest, AHitBoxPassesARampButNotAnEdge) {
  struct Case {
    int layer;
    bool passes;
  };
  for (const Case& c : {Case{Layers::AccelerationRibbon, true}, Case{Layers::Boundary, false}, Case{Layers::Vehicle, false}}) {
    SCOPED_TRACE(Layers::LayerToName(c.layer));
    engine::Node& wall = StaticBox(c.layer, {0, 0.5f, 5}, {4, 1, 1});
    engine::Node& hull = engine::Node::Create("body");
    hull.SetLayer(Layers::Motor);
    hull.SetPosition({0, 0.5f, 0});
    hull.Add<engine::BoxCollider>().SetSize({1, 0.6f, 1.8f});
    auto& body = hull.Add<engine::RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, 10});
    Frames(60);
    EXPECT_EQ(hull.position().z > 6, c.passes) << "at z " << hull.position().z;
    engine::Destroy(hull);
    engine::Destroy(wall);
    Frames(1);
  }
}

// A wheel held over a grenade or a fireball finds no ground; over the road it does.
TEST_F(WorldPhysicsTest, AWheelStandsOnTheRoadButNotOnAProjectile) {
  struct Case {
    int layer;
    bool grounded;
  };
  for (const Case& c : {Case{Layers::Road, true}, Case{Layers::Grenade, false}, Case{Layers::Fireball, false}}) {
    SCOPED_TRACE(Layers::LayerToName(c.layer));
    engine::Node& ground = StaticBox(c.layer, {0, -0.5f, 0}, {4, 1, 4});
    engine::Node& root = engine::Node::Create("vehicle");
    root.SetPosition({0, 0.3f, 0});
    auto& body = root.Add<engine::RigidBody>();
    body.SetMass(100);
    body.SetIsKinematic(true);
    engine::Node& wheelNode = engine::Node::Create("wheel", &root);
    wheelNode.SetLayer(Layers::Wheel);
    auto& wheel = wheelNode.Add<engine::WheelCollider>();
    wheel.SetRadius(0.26f);
    wheel.SetSuspensionDistance(0.2f);
    Frames(3);
    EXPECT_EQ(wheel.isGrounded(), c.grounded);
    engine::Destroy(root);
    engine::Destroy(ground);
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
