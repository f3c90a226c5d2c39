// Road vehicles and walkers: the vehicle's forward probe, its hit table and ram, and the walker's
// decisions and strikes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "racer_double.h"
#include "world/game_world_tool.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using RoadUnitsTest = WorldFixture;

// A 2 x 1.5 x 4 car at the origin facing +z, on no ground, with two body parts.
MapUnitVehicle& MakeCar() {
  // The car hangs under a parent of its own because the break test looks for loose body parts
  // among that parent's children once the car is gone.
  engine::Node& root = engine::Node::Create("van", &engine::Node::Create("MapElements"));
  root.SetLayer(GameWorldTool::Layer_Vehicle);
  auto& body = root.Add<engine::RigidBody>();
  body.SetUseGravity(false);
  body.SetIsKinematic(true);
  auto& main = root.Add<engine::BoxCollider>();
  // Half the height as the centre puts the underside at y = 0, and the length of 4 puts the front
  // face at z = 2, the figure the probe test adds to its wall distances.
  main.SetCenter({0, 0.75f, 0});
  main.SetSize({2, 1.5f, 4});
  for (const char* name : {"cabin", "frontlights"}) {
    engine::Node& part = engine::Node::Create(name, &root);
    part.SetLocalPosition({0, 1, 1});
    part.SetLocalScale({1, 0.5f, 1});
    part.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    part.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
    part.Add<engine::BoxCollider>();
  }
  auto& car = root.Add<MapUnitVehicle>();
  car.Serialize(LevelJson::parse(R"({"px": 0.0, "pz": 0.0, "ry": 0})"));
  return car;
}

// Takes the face turned to the car or walker, not the centre: the box is 1 deep, so a near face at
// 9.5 gives a centre at z = 10. It spans y from -0.75 to 2.25 and is 4 wide, so it covers the
// whole front of the car.
engine::Node& Wall(float nearFaceZ, int layer = 0) {
  engine::Node& wall = engine::Node::Create("wall");
  wall.SetLayer(layer);
  wall.SetPosition({0, 0.75f, nearFaceZ + 0.5f});
  wall.Add<engine::BoxCollider>().SetSize({4, 3, 1});
  return wall;
}

struct ProbeCase {
  float wallAhead;  // from the car's front face; negative for none
  int layer;
  bool stops;
};

TEST_F(RoadUnitsTest, TheForwardProbeStopsTheCarBehindAnythingButRoadEdgesWithinEight) {
  // The first two cases bracket the limit of eight: near faces at z = 9.5 and 10.5 are 7.5 and 8.5
  // from the front face at z = 2. The boundary wall stands well inside the limit, so only its
  // layer can let the car drive on.
  const ProbeCase cases[] = {
      {7.5f, 0, true},
      {8.5f, 0, false},
      {5.0f, GameWorldTool::Layer_Boundary, false},
      {-1, 0, false},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE("wall " + std::to_string(c.wallAhead) + " layer " + std::to_string(c.layer));
    MapUnitVehicle& car = MakeCar();
    engine::Node* wall = c.wallAhead >= 0 ? &Wall(2.0f + c.wallAhead, c.layer) : nullptr;
    Frames(1);
    car.Enter();
    Frames(30);
    float speed = car.currentVelocity.magnitude();
    if (c.stops)
      EXPECT_LT(speed, 0.05f);
    else
      EXPECT_GT(speed, 0.5f);
    // Every case builds its car at the origin, so the old car and wall must go, and a frame must
    // pass, before the next one starts.
    engine::Destroy(car.node());
    if (wall) engine::Destroy(*wall);
    Frames(1);
  }
}

TEST_F(RoadUnitsTest, FourShotsOfThirtyFlashThreeTimesThenBreakTheCar) {
  Preload();
  MapUnitVehicle& car = MakeCar();
  car.Enter();
  RacerDouble& shooter = RacerDouble::Make(true, {0, 0, -10});
  // This reference empties when the node is destroyed, so it can be tested after the car is gone.
  // The parent is fetched now for the same reason: it can't be reached through the car later.
  engine::Ref<engine::Node> carNode(&car.node());
  engine::Node* parent = car.node().parent();
  std::vector<int> hpSeen;
  MapUnitVehicle::beAttacked.Add([&](MapUnitVehicle* sender, Motorcycle* aggressor, int combo) {
    EXPECT_EQ(aggressor, &shooter);
    EXPECT_EQ(combo, 2);
    hpSeen.push_back(sender->HP);
  });
  auto cabinColor = [&] {
    return car.node().Find("cabin")->Get<engine::MeshRenderer>()->material()->GetColor("_Color");
  };
  for (int shot = 0; shot < 3; ++shot) {
    ASSERT_TRUE(car.CanBeAttacked(shooter));
    car.BeAttacked(shooter, car.GetGunAttackPosition(), 2);
    EXPECT_EQ(cabinColor().r, 1.0f) << "flash " << shot;
    EXPECT_LT(cabinColor().g, 0.1f) << "flash " << shot;
    // Enough frames for the red to fade, so that each flash is seen starting afresh and the check
    // after the loop finds the colour restored.
    Frames(25);
  }
  EXPECT_NE(cabinColor(), engine::Color(1, 0, 0, 1)) << "the colour came back";
  car.BeAttacked(shooter, car.GetGunAttackPosition(), 2);
  // Each hit takes the double's attack of 30. The last one would leave 10 - 30 = -20, but the
  // listener sees 0.
  EXPECT_EQ(hpSeen, (std::vector<int>{70, 40, 10, 0}));
  EXPECT_EQ(shooter.kills, 1);
  EXPECT_FALSE(car.alive());
  // No frame has run since the breaking hit, so the car object still exists and can be called; its
  // node is gone only after the next frame.
  car.BeAttacked(shooter, car.GetGunAttackPosition(), 2);
  EXPECT_EQ(hpSeen.size(), 4u) << "a broken car ignores hits";
  Frames(1);
  EXPECT_FALSE(carNode) << "destroyed";
  ASSERT_NE(parent, nullptr);
  engine::Node* piece = nullptr;
  // A broken part keeps its name but moves up to the car's former parent, with a rigid body of its
  // own.
  for (int i = 0; i < parent->ChildCount(); ++i)
    if (parent->Child(i)->name() == "cabin") piece = parent->Child(i);
  ASSERT_NE(piece, nullptr) << "the body part broke loose";
  EXPECT_NE(piece->Get<engine::RigidBody>(), nullptr);
  EXPECT_EQ(piece->Get<engine::RigidBody>()->mass(), 16.0f);
}

TEST_F(RoadUnitsTest, ARacerBodyRamsTheCarOnce) {
  Preload();
  MapUnitVehicle& car = MakeCar();
  car.Enter();
  int rams = 0;
  MapUnitVehicle::obeStriked.Add([&](MapUnitVehicle*, const engine::Collision&) { ++rams; });
  // The racer's box is 2 long, so it reaches z = -1.4, already past the car's rear face at z = -2.
  // Contact starts at once and, though the racer keeps pushing at 6 m/s, must count as a single
  // ram.
  RacerDouble& racer = RacerDouble::Make(true, {0, 0.75f, -2.4f});
  racer.node().Get<engine::RigidBody>()->SetVelocity({0, 0, 6});
  Frames(20);
  EXPECT_EQ(rams, 1);
}

TEST_F(RoadUnitsTest, ABodyStrikingAWalkerSquarelyFlingsIt) {
  struct Case {
    float angle;  // between the body's velocity and the line to the walker, degrees
    bool flung;
  };
  const Case cases[] = {{0, true}, {80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    engine::Node& node = engine::Node::Create("walker");
    node.Add<engine::CapsuleCollider>();
    auto& walker = node.Add<MapUnitWalker>();
    walker.isWarning = false;
    walker.Serialize(LevelJson::parse(R"({"px": 0.0, "pz": 0.0, "ry": 0})"));
    walker.Enter();
    int strikes = 0;
    // The event is shared by all walkers, and this handler holds references to locals of one loop
    // pass. It has to be removed before the pass ends, or the next case would call it with dead
    // references.
    MapUnitWalker::beStriked.Add([&](MapUnitWalker* sender, engine::Collider*) {
      EXPECT_EQ(sender, &walker);
      ++strikes;
    });
    RacerDouble& racer = RacerDouble::Make(true, {0, 0, -3});
    auto& body = *racer.node().Get<engine::RigidBody>();
    float rad = c.angle * 3.14159265f / 180.0f;
    // The walker is straight ahead along +z, so 0 degrees gives (0, 0, 10), while 80 gives about
    // (9.8, 0, 1.7), a glancing pass at the same speed.
    body.SetVelocity({10 * std::sin(rad), 0, 10 * std::cos(rad)});
    // Called directly, with no physics step, so the velocity is exactly the one set above. The
    // collider is the hull's, two levels below the body whose speed a fling halves from 10 to 5.
    walker.OnTriggerEnter(*racer.node().GetInChildren<engine::Collider>());
    EXPECT_EQ(strikes, c.flung ? 1 : 0);
    EXPECT_EQ(walker.isRunning(), !c.flung);
    EXPECT_NEAR(body.velocity().magnitude(), c.flung ? 5.0f : 10.0f, 1e-3f);
    MapUnitWalker::beStriked.RemoveAll();
    engine::Destroy(node);
    engine::Destroy(racer.node());
    Frames(1);
  }
}

TEST_F(RoadUnitsTest, AWalkerFacingAnObstacleTurnsAtItsNextDecision) {
  for (bool blocked : {true, false}) {
    SCOPED_TRACE(blocked ? "blocked" : "free");
    engine::Node& node = engine::Node::Create("walker");
    auto& capsule = node.Add<engine::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetHeight(2);
    capsule.SetRadius(0.3f);
    auto& walker = node.Add<MapUnitWalker>();
    walker.isWarning = false;
    walker.Serialize(LevelJson::parse(R"({"px": 0.0, "pz": 0.0, "ry": 0})"));
    // The capsule's front is at z = 0.3, which leaves a gap of 0.5 to the wall.
    engine::Node* wall = blocked ? &Wall(0.8f) : nullptr;
    Frames(1);
    walker.Enter();
    std::string first;
    // Stops at the first state other than idle. If none comes within 200 frames the name stays
    // empty and the comparison below fails.
    for (int i = 0; i < 200 && first.empty(); ++i) {
      Frames(1);
      auto* state = walker.gameFSM.CurState();
      if (state && state->Name != "idle") first = state->Name;
    }
    EXPECT_EQ(first, blocked ? "turn" : "walk");
    engine::Destroy(node);
    if (wall) engine::Destroy(*wall);
    Frames(1);
  }
}

}  // namespace

}  // namespace halvik
