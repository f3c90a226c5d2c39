/*
 * Runs wheel colliders in a physics scene and checks suspension, drive, braking, ground contacts
 * and the tyre friction curve. The fixture lays a road before each of its tests. A test then
 * places a bike, sets torques or velocities, advances the scene with Steps and reads back the
 * body's velocity, the wheels' rpm and their ground hits. Those readings reflect the last step
 * taken, so a test has to step before it reads. The time limits count 50 steps to a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A 200 kg two-wheeler as the race builds it: a rotation-locked body on the Motor layer, a hit box on
// its chassis, and two wheel colliders of radius 0.26 on the Wheel layer.
struct Bike {
  Node* root;
  RigidBody* body;
  WheelCollider* rear;
  WheelCollider* front;

  // Signed speed along world z. It equals forward speed because the bike is built facing +z and
  // its rotation is frozen; rolling backwards gives a negative value.
  float speed() const { return body->velocity().z; }
};

class WheelTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    road_ = &Road("road", Vector3(0, 0, -20), 800, 12);
  }

  // Builds the bike with its root at `position`. The wheel nodes sit 0.3 above the root, 0.7
  // behind and ahead of it. With parentWheelsToChassis they start under the chassis node instead
  // of the root.
  Bike MakeBike(Vector3 position, bool parentWheelsToChassis = false) {
    Bike bike;
    bike.root = &Node::Create("bike");
    bike.root->SetLayer(Layers::Motor);
    bike.root->SetPosition(position);
    bike.body = &Body(*bike.root, 200.0f);
    // The mass sits at the root origin, midway between the wheels, so both carry the same load.
    bike.body->SetCenterOfMass(Vector3::zero);
    bike.body->SetFreezeRotation(true);
    bike.body->SetDrag(0.1f);
    Node& chassis = Node::Create("chassis", bike.root);
    // Box is given a world position, hence the added root position. The hit box reaches down to
    // 0.75 - 0.3 = 0.45 above the root, clear of the wheel centres at 0.3.
    Box("body", position + Vector3(0, 0.75f, 0), Vector3(0.5f, 0.6f, 1.8f), Layers::Motor, &chassis);
    auto wheel = [&](const char* name, float z) {
      Node& node = Node::Create(name, parentWheelsToChassis ? &chassis : bike.root);
      node.SetLocalPosition(Vector3(0, 0.3f, z));
      node.SetLayer(Layers::Wheel);
      auto& collider = node.Add<WheelCollider>();
      collider.SetRadius(0.26f);
      collider.SetSuspensionDistance(0.2f);
      return &collider;
    };
    bike.rear = wheel("rearwheelCollider", -0.7f);
    bike.front = wheel("frontwheelCollider", 0.7f);
    return bike;
  }

  // The driving step's torque rule: no torque while the rear wheel turns faster than the cap.
  static void Drive(Bike& bike, float torque, float rpmCap) {
    // Uses the rpm left by the previous step, so speed swings a little around the cap instead of
    // meeting it exactly.
    bike.rear->SetMotorTorque(bike.rear->rpm() > rpmCap ? 0.0f : torque);
    bike.front->SetBrakeTorque(0.0f);
  }

  Node* road_ = nullptr;
};

TEST_F(WheelTest, RestsOnItsSuspensionAtTheTargetPosition) {
  // The wheel centres start at 0.3 + 0.3 = 0.6. Even at full droop a tyre ends 0.6 - 0.2 - 0.26 =
  // 0.14 above the road, so the bike first drops and then has to settle.
  Bike bike = MakeBike(Vector3(0, 0.3f, 0));
  Steps(100);
  EXPECT_TRUE(bike.rear->isGrounded());
  EXPECT_TRUE(bike.front->isGrounded());
  // Wheel centre = 0.3 above the root; at rest the wheel hangs 0.1 below it (target 0.5 of 0.2).
  EXPECT_NEAR(bike.root->position().y, 0.26f + 0.1f - 0.3f, 0.02f);
  EXPECT_LT(std::fabs(bike.body->velocity().y), 0.05f);
  WheelHit hit;
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  // 200 kg * 9.81 / 2 = 981 N.
  EXPECT_NEAR(hit.force, 981.0f, 30.0f) << "each wheel carries half the weight";
  Vector3 position;
  Quaternion rotation;
  bike.rear->GetWorldPose(position, rotation);
  EXPECT_NEAR(position.y, 0.26f, 0.02f) << "the drawn wheel touches the road";
  EXPECT_NEAR(position.z, -0.7f, 1e-3f);
}

// Only the rear wheel is driven, so any front rpm must come from contact with the moving road.
TEST_F(WheelTest, MotorTorqueRaisesRpmAndSpeed) {
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  Steps(30);
  float speed0 = bike.speed();
  for (int i = 0; i < 50; ++i) {
    bike.rear->SetMotorTorque(2000.0f);
    Steps(1);
  }
  EXPECT_GT(bike.rear->rpm(), 50.0f);
  EXPECT_GT(bike.front->rpm(), 50.0f) << "the front wheel rolls with the ground";
  // Brisk: well over 2 m/s in the first second.
  EXPECT_GT(bike.speed() - speed0, 3.0f);
  EXPECT_LT(std::fabs(bike.body->velocity().x), 0.05f);
}

// Ten seconds of driving reach the cap, then five more record the slowest and fastest speed. The
// allowed band is about 11.6 to 15.0 m/s.
TEST_F(WheelTest, RpmCapWithZeroTorqueAboveItHoldsSpeedNearTheCap) {
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  const float cap = 500.0f;
  const float capSpeed = cap * 2.0f * Mathf::PI / 60.0f * 0.26f;  // 13.6 m/s
  for (int i = 0; i < 500; ++i) {
    Drive(bike, 2000.0f, cap);
    Steps(1);
  }
  // Starting values beyond any real speed let the first sample set both bounds.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 250; ++i) {
    Drive(bike, 2000.0f, cap);
    Steps(1);
    low = std::min(low, bike.speed());
    high = std::max(high, bike.speed());
  }
  EXPECT_GT(low, capSpeed * 0.85f);
  EXPECT_LT(high, capSpeed * 1.1f);
  // Turns road speed back into rpm: 13.6 m/s gives about 500, so the undriven front wheel must
  // roll with hardly any slip.
  EXPECT_NEAR(bike.front->rpm(), bike.speed() / 0.26f * 60.0f / (2.0f * Mathf::PI), 20.0f);
}

// The motorcycle's torque rule, step by step: with the rear rpm times the wheel's factor (radius / 0.26)
// over the cap the motor is off, else it gives full torque.
struct CapCase {
  const char* name;
  float radius;
  float torque;
  float cap;
};

class WheelCapTest : public WheelTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(WheelCapTest, ACappedRearWheelSettlesAtItsCap) {
  const CapCase& c = GetParam();
  Bike bike = MakeBike(Vector3(0, 0.2f, 0));
  bike.rear->SetRadius(c.radius);
  bike.front->SetRadius(c.radius);
  // Scales rpm to that of a 0.26 wheel at equal road speed. For radius 0.35 the factor is about
  // 1.35, so a cap of 700 is met at about 520 real rpm.
  const float factor = c.radius / 0.26f;
  auto step = [&] {
    bool over = bike.rear->rpm() * factor > c.cap;
    bike.rear->SetMotorTorque(over ? 0.0f : c.torque);
    Steps(1);
  };
  for (int i = 0; i < 700; ++i) step();
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 200; ++i) {
    step();
    // An airborne wheel would spin up without load and make the rpm samples meaningless.
    ASSERT_TRUE(bike.rear->isGrounded());
    low = std::min(low, bike.rear->rpm() * factor);
    high = std::max(high, bike.rear->rpm() * factor);
  }
  // For a cap of 500 the scaled rpm has to stay between 485 and 515.
  EXPECT_GT(low, c.cap * 0.97f) << "high " << high;
  EXPECT_LT(high, c.cap * 1.03f) << "low " << low;
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Caps, WheelCapTest,
    ::testing::Values(CapCase{"cruise", 0.26f, 2000.0f, 500.0f}, CapCase{"rush", 0.26f, 4000.0f, 1000.0f},
                      CapCase{"largeWheel", 0.35f, 2000.0f, 700.0f}),
    [](const ::testing::TestParamInfo<CapCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WheelTest, FrontBrakeStopsTheBike) {
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  for (int i = 0; i < 400; ++i) {
    Drive(bike, 2000.0f, 500.0f);
    Steps(1);
  }
  ASSERT_GT(bike.speed(), 10.0f);
  float z0 = bike.root->position().z;
  int steps = 0;
  bike.rear->SetMotorTorque(0.0f);
  bike.front->SetBrakeTorque(2500.0f);
  // The step limit ends the loop if the brake fails to stop the bike.
  while (bike.speed() > 0.05f && steps < 500) {
    Steps(1);
    ++steps;
  }
  EXPECT_LT(steps, 250) << "stops within 5 s";
  EXPECT_LT(bike.root->position().z - z0, 40.0f);
  EXPECT_NEAR(bike.front->rpm(), 0.0f, 1.0f);
  Steps(50);
  EXPECT_LT(std::fabs(bike.speed()), 0.1f) << "and stays stopped";
}

TEST_F(WheelTest, GroundHitReportsThePadItStandsOn) {
  // The pad's top is at -0.03 + 0.05 = 0.02 and it covers z from -1.0 to -0.4, so the rear wheel
  // at -0.7 stands on it while the front one at 0.7 stays on the road.
  Node& pad = Box("pad", Vector3(0, -0.03f, -0.7f), Vector3(2, 0.1f, 0.6f), Layers::AccelerationRibbon);
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  Steps(60);
  WheelHit rear, front;
  ASSERT_TRUE(bike.rear->GetGroundHit(rear));
  ASSERT_TRUE(bike.front->GetGroundHit(front));
  EXPECT_EQ(rear.collider.get(), pad.Get<BoxCollider>());
  EXPECT_EQ(rear.collider->node().layer(), Layers::AccelerationRibbon);
  EXPECT_EQ(front.collider->node().layer(), Layers::Road);
  EXPECT_NEAR(rear.point.y, 0.02f, 1e-3f);
  EXPECT_TRUE(rear.normal == Vector3::up);
  EXPECT_TRUE(rear.forwardDir == Vector3::forward);
  EXPECT_TRUE(rear.sidewaysDir == Vector3::right);
}

TEST_F(WheelTest, NotGroundedInTheAirOrOverIgnoredLayersOrTriggers) {
  Bike high = MakeBike(Vector3(0, 5, 50));
  Steps(1);
  EXPECT_FALSE(high.rear->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(high.rear->GetGroundHit(hit));
  // Free spin in the air: torque spins the wheel, the brake stops it.
  high.rear->SetMotorTorque(100.0f);
  Steps(2);
  EXPECT_GT(high.rear->rpm(), 10.0f);
  high.rear->SetMotorTorque(0.0f);
  high.rear->SetBrakeTorque(1000.0f);
  Steps(2);
  // Exactly zero: the brake may halt the free wheel but not turn it backwards.
  EXPECT_EQ(high.rear->rpm(), 0.0f);

  // The gem's top is at 0.1, above the road, so a wheel that counted triggers would report it
  // first.
  Node& gem = Box("gem", Vector3(0, 0.05f, 100), Vector3(3, 0.1f, 3), Layers::Gem);
  gem.Get<BoxCollider>()->SetIsTrigger(true);
  Bike onTrigger = MakeBike(Vector3(0, 0.1f, 100));
  Steps(1);
  WheelHit groundHit;
  ASSERT_TRUE(onTrigger.rear->GetGroundHit(groundHit));
  EXPECT_EQ(groundHit.collider->node().name(), "road") << "the wheel looks through triggers";

  // Ground detection obeys the layer collision settings, so the same standing bike loses its
  // ground on the next step.
  Physics::IgnoreLayerCollision(Layers::Wheel, Layers::Road);
  Steps(1);
  EXPECT_FALSE(onTrigger.rear->isGrounded());
}

TEST_F(WheelTest, SidewaysSlipAppearsWhenPushedSideways) {
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  Steps(40);
  WheelHit hit;
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f);
  // Moving forward at 10 while sliding right at 3 must give a positive sidewaysSlip.
  bike.body->SetVelocity(Vector3(3, 0, 10));
  Steps(1);
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  EXPECT_GT(hit.sidewaysSlip, 0.1f) << "sliding to the right";
  EXPECT_LT(bike.body->velocity().x, 3.0f) << "the tyres resist the slide";
  for (int i = 0; i < 100; ++i) Steps(1);
  EXPECT_NEAR(bike.body->velocity().x, 0.0f, 0.05f);
}

TEST_F(WheelTest, ReparentedToTheRootStaysOnTheVehicleBody) {
  Bike bike = MakeBike(Vector3(0, 0.1f, 0), true);
  for (WheelCollider* wheel : {bike.rear, bike.front}) {
    wheel->node().SetLayer(Layers::Wheel);
    wheel->node().SetParent(bike.root, true);
  }
  Steps(60);
  EXPECT_EQ(bike.rear->attachedRigidBody(), bike.body);
  EXPECT_TRUE(bike.rear->isGrounded());
  // The same height as with wheels built under the root: 0.26 + 0.1 - 0.3 = 0.06.
  EXPECT_NEAR(bike.root->position().y, 0.06f, 0.02f) << "still carried by its wheels";
}

TEST_F(WheelTest, WheelIgnoresItsOwnBodyColliders) {
  // A collider of the vehicle right under the wheel centre must not be taken for the ground.
  Bike bike = MakeBike(Vector3(0, 0.1f, 0));
  // The wheel centre starts at 0.4 and the fender spans 0.325 to 0.375, so it lies between the
  // centre and the road.
  Box("fender", Vector3(0, 0.35f, -0.7f), Vector3(0.3f, 0.05f, 0.3f), Layers::Motor, bike.root);
  Steps(30);
  WheelHit hit;
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  EXPECT_EQ(hit.collider->node().name(), "road");
}

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettles) {
  WheelFrictionCurve curve;
  curve.extremumSlip = 0.2f;
  curve.extremumValue = 1.2f;
  curve.asymptoteSlip = 0.6f;
  curve.asymptoteValue = 1.0f;
  EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
  EXPECT_NEAR(curve.Evaluate(0.2f), 1.2f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(-0.2f), 1.2f, 1e-6f);
  // A straight line to the peak would give 1.2 * 0.1 / 0.2 = 0.6 here; the curve must rise faster
  // than that.
  EXPECT_GT(curve.Evaluate(0.1f), 0.6f);
  EXPECT_NEAR(curve.Evaluate(0.6f), 1.0f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(5.0f), 1.0f, 1e-6f);
  float mid = curve.Evaluate(0.4f);
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 1.2f);
  // Stiffness scales the result: 1.0 * 0.5 = 0.5 on the flat part.
  curve.stiffness = 0.5f;
  EXPECT_NEAR(curve.Evaluate(5.0f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace engine::testing

