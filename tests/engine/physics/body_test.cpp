/*
 * Checks how rigid bodies fall, rest, collide and share colliders, by building small scenes and
 * comparing positions and velocities with expected values. A test creates nodes with colliders,
 * gives a node a body, advances the engine at 0.02 s a step, then reads the node, the body or a
 * raycast. A force or a moved node reaches the simulation at the next step, so the order of calls
 * matters. Tables of cases drive the tests on resting, force modes and frozen rotation; the others
 * stand alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using BodyTest = PhysicsTest;

// The name becomes the test's suffix, so it may hold only letters, digits and underscores. Any
// shape other than "box" gives a ball.
struct RestCase {
  const char* name;
  bool meshGround;
  const char* shape;  // "box" or "sphere"
};

class FallAndRest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Both shapes start with their centre at 3 and reach 0.5 below it, and both grounds are expected
// at height 0, so the centre rests at 0.5. The 2.5 m drop takes about 0.71 s, or 36 steps; the
// others are for settling.
TEST_P(FallAndRest, SettlesOnTheGround) {
  const RestCase& c = GetParam();
  if (c.meshGround) {
    Road("road", Vector3(0, 0, -10), 20, 10);
  } else {
    Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  }
  Node& falling = std::string(c.shape) == "box" ? Box("falling", Vector3(0, 3, 0), Vector3(1, 1, 1))
                                                : Ball("falling", Vector3(0, 3, 0), 0.5f);
  RigidBody& body = Body(falling, 2.0f);
  Steps(1);
  EXPECT_LT(falling.position().y, 3.0f) << "falls under gravity";
  Steps(150);
  EXPECT_NEAR(falling.position().y, 0.5f, 0.06f);
  EXPECT_LT(body.velocity().magnitude(), 0.05f);
  EXPECT_NEAR(falling.position().x, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, FallAndRest,
                         ::testing::Values(RestCase{"BoxOnBox", false, "box"}, RestCase{"SphereOnBox", false, "sphere"},
                                           RestCase{"BoxOnMeshRoad", true, "box"},
                                           RestCase{"SphereOnMeshRoad", true, "sphere"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BodyTest, FreeFallFollowsGravityAndReportsItsVelocity) {
  Node& node = Ball("ball", Vector3(0, 100, 0), 0.5f);
  RigidBody& body = Body(node);
  Steps(50);  // one second
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.05f);
  // The exact drop is 4.905 m. Stepping that updates velocity before position gives 9.81 * 0.02 *
  // 0.02 * (1 + ... + 50) = 5.003 m, so the tolerance has to cover about 0.1 m.
  EXPECT_NEAR(node.position().y, 100.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(body.position(), node.position());
}

TEST_F(BodyTest, GravityOffKeepsVelocity) {
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  body.SetVelocity(Vector3(0, 0, 12));
  Steps(50);
  EXPECT_NEAR(body.velocity().z, 12.0f, 1e-3f);
  EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
  EXPECT_NEAR(node.position().z, 12.0f, 0.01f);
}

TEST_F(BodyTest, DragSetEveryFrameSlowsTheBody) {
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  body.SetVelocity(Vector3(0, 0, 10));
  for (int i = 0; i < 50; ++i) {
    body.SetDrag(1.0f);  // what the vehicle does each frame
    Steps(1);
  }
  // v / (1 + drag dt) per step: 10 / 1.02^50.
  EXPECT_NEAR(body.velocity().z, 10.0f / std::pow(1.02f, 50.0f), 0.01f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  float expected;  // z velocity after one step
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByMode) {
  const ForceCase& c = GetParam();
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node, c.mass);
  body.SetUseGravity(false);
  body.AddForce(Vector3(0, 0, 10), c.mode);
  EXPECT_EQ(body.velocity(), Vector3::zero) << "takes effect at the next step";
  Steps(1);
  EXPECT_NEAR(body.velocity().z, c.expected, 1e-4f);
}

// With a mass of 2 and a push of 10 each mode gives a different speed: Force 0.1, Acceleration
// 0.2, Impulse 5 and VelocityChange 10, so two modes mixed up can't pass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 2.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 2.0f, 10.0f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BodyTest, VelocityChangeAtAPointSpinsTheBody) {
  Node& node = Box("crate", Vector3(0, 10, 0), Vector3(1, 1, 3));
  RigidBody& body = Body(node, 200.0f);
  body.SetUseGravity(false);
  // Puts the pivot at the node's origin, so that the local point below is also the lever arm.
  body.SetCenterOfMass(Vector3::zero);
  // The expected spin of 14.4 is above the default cap of 7, which would cut it off.
  body.SetMaxAngularVelocity(100.0f);
  // The death throw: (0, 9, 3) at the local point (0, 0.3, -1.5).
  body.AddForceAtPosition(Vector3(0, 9, 3), node.TransformPoint(Vector3(0, 0.3f, -1.5f)), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(body.velocity().y, 9.0f, 1e-3f);
  EXPECT_NEAR(body.velocity().z, 3.0f, 1e-3f);
  // (0, 0.3, -1.5) x (0, 9, 3) = (14.4, 0, 0).
  EXPECT_NEAR(body.angularVelocity().x, 14.4f, 0.2f);
  EXPECT_NEAR(body.angularVelocity().y, 0.0f, 1e-3f);
}

TEST_F(BodyTest, AngularSpeedIsCappedByDefault) {
  Node& node = Ball("grenade", Vector3(0, 10, 0), 0.3f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  // Asks for 50 rad/s, so that the result shows the cap and not the torque.
  body.AddTorque(Vector3(50, 0, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(body.angularVelocity().magnitude(), 7.0f, 0.05f);
}

// The loop checks only the axes whose expectedAxes value is 0; a 1 merely exempts an axis, and the
// pitch check afterwards shows that it can turn.
struct FreezeCase {
  const char* name;
  int constraints;
  Vector3 expectedAxes;  // 1 where angular velocity may appear
};

class FrozenRotation : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenRotation, HoldsUnderOffCentreImpulses) {
  const FreezeCase& c = GetParam();
  Node& node = Box("bike", Vector3(0, 10, 0), Vector3(1, 1, 2));
  RigidBody& body = Body(node, 200.0f);
  body.SetUseGravity(false);
  body.SetConstraints(c.constraints);
  Quaternion start = node.rotation();
  // With mass 200 these add 2.5, 4 and 1.5 m/s, a speed of about 4.95, so the last check has ample
  // room. The point is converted anew for each impulse because the body has moved since.
  for (Vector3 impulse : {Vector3(500, 0, 0), Vector3(0, 800, 0), Vector3(0, 0, 300)}) {
    body.AddForceAtPosition(impulse, node.TransformPoint(Vector3(0.4f, 0.5f, 1.0f)), ForceMode::Impulse);
    Steps(5);
  }
  Vector3 w = body.angularVelocity();
  for (int axis = 0; axis < 3; ++axis)
    if (c.expectedAxes[axis] == 0.0f) {
      EXPECT_NEAR(w[axis], 0.0f, 1e-5f) << "axis " << axis;
    }
  if (c.constraints == RigidBodyConstraints::FreezeRotation) {
    EXPECT_TRUE(body.freezeRotation());
    EXPECT_TRUE(node.rotation() == start);
  } else {
    EXPECT_FALSE(body.freezeRotation());
    EXPECT_GT(std::fabs(w.x), 0.01f) << "pitch stays free";
  }
  EXPECT_GT(body.velocity().magnitude(), 1.0f) << "the impulses still move it";
}

INSTANTIATE_TEST_SUITE_P(Constraints, FrozenRotation,
                         ::testing::Values(FreezeCase{"All", RigidBodyConstraints::FreezeRotation, Vector3(0, 0, 0)},
                                           FreezeCase{"AllButPitch",
                                                      RigidBodyConstraints::FreezeRotationY | RigidBodyConstraints::FreezeRotationZ,
                                                      Vector3(1, 0, 0)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BodyTest, FrozenPositionAxisStaysPut) {
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node);
  // Gravity stays on and the velocity set next has a Y part of 5; the constraint must cancel both.
  // X is free: 1 m/s over 20 steps is 0.4 m.
  body.SetConstraints(RigidBodyConstraints::FreezePositionY);
  body.SetVelocity(Vector3(1, 5, 0));
  Steps(20);
  EXPECT_NEAR(node.position().y, 10.0f, 1e-4f);
  EXPECT_GT(node.position().x, 0.3f);
}

TEST_F(BodyTest, KinematicFollowsItsNodeThenFallsWhenDynamic) {
  Node& node = Box("bone", Vector3(0, 5, 0), Vector3(0.5f, 0.5f, 0.5f));
  RigidBody& body = Body(node);
  body.SetIsKinematic(true);
  Steps(10);
  EXPECT_NEAR(node.position().y, 5.0f, 1e-6f) << "gravity does not move a kinematic body";
  node.SetPosition(Vector3(2, 6, 0));
  Steps(1);
  EXPECT_EQ(body.position(), Vector3(2, 6, 0));
  body.AddForce(Vector3(0, 100, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_EQ(node.position(), Vector3(2, 6, 0)) << "forces do not move it either";

  body.SetIsKinematic(false);
  body.SetVelocity(Vector3(0, 0, 3));
  // Half a second: 3 m/s gives 1.5 m along z, and a fall of about 1.25 m takes the body from 6 to
  // below 5.
  Steps(25);
  EXPECT_LT(node.position().y, 5.0f);
  EXPECT_NEAR(node.position().z, 1.5f, 0.05f);
}

TEST_F(BodyTest, KinematicBodyPushesADynamicOne) {
  Node& pusher = Box("pusher", Vector3(0, 0.5f, -2), Vector3(1, 1, 1));
  Body(pusher).SetIsKinematic(true);
  Node& crate = Box("crate", Vector3(0, 0.5f, 0), Vector3(1, 1, 1));
  RigidBody& crateBody = Body(crate);
  crateBody.SetUseGravity(false);
  // The pusher goes 2 m in all. The gap between the faces is 1 m, so it meets the crate after
  // about 20 moves and would carry it to about z 1; passing 0.3 already proves a push.
  for (int i = 0; i < 40; ++i) {
    pusher.SetPosition(pusher.position() + Vector3(0, 0, 0.05f));
    Steps(1);
  }
  EXPECT_GT(crate.position().z, 0.3f);
}

TEST_F(BodyTest, MovingADynamicBodyNodeTeleportsItAndKeepsItsVelocity) {
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  body.SetVelocity(Vector3(1, 0, 0));
  Steps(5);
  node.SetPosition(Vector3(50, 10, 0));
  Steps(1);
  // The step after the move adds 1 m/s * 0.02 s = 0.02 m to the new x, which shows that the
  // teleport left the velocity alone.
  EXPECT_NEAR(node.position().x, 50.02f, 1e-3f);
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4f);
  node.SetEulerAngles(Vector3(0, 90, 0));
  Steps(1);
  EXPECT_TRUE(body.rotation() == Quaternion::Euler(0, 90, 0));
}

TEST_F(BodyTest, ChildCollidersFormOneBody) {
  Node& root = Node::Create("vehicle");
  root.SetPosition(Vector3(0, 5, 0));
  // The body exists before its colliders, so boxes added further down the tree later must still
  // join it.
  RigidBody& body = Body(root, 10.0f);
  Node& chassis = Node::Create("chassis", &root);
  Node& left = Box("left", Vector3(-1, 5, 0), Vector3(0.5f, 0.5f, 2), Layers::Motor, &chassis);
  Node& right = Box("right", Vector3(1, 5, 0), Vector3(0.5f, 0.5f, 2), Layers::Motor, &chassis);
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  EXPECT_EQ(left.Get<BoxCollider>()->attachedRigidBody(), &body);
  EXPECT_EQ(right.Get<BoxCollider>()->attachedRigidBody(), &body);
  EXPECT_TRUE(body.centerOfMass() == Vector3::zero) << "between the two boxes";
  Steps(100);
  // Resting on both boxes: the gap between them holds the body up, level.
  EXPECT_NEAR(left.position().y, 0.25f, 0.06f);
  EXPECT_NEAR(right.position().y, 0.25f, 0.06f);
  EXPECT_LT(Quaternion::Angle(root.rotation(), Quaternion::identity), 1.0f);
  // The ray ends at 0.1, above the ground's top at 0, so a hit could only come from the body
  // filling the gap between the boxes.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 3, 0), Vector3::down, 2.9f)) << "nothing between the boxes";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(right.position() + Vector3(0, 5, 0), Vector3::down, hit));
  EXPECT_EQ(hit.collider.get(), right.Get<BoxCollider>());
  EXPECT_EQ(hit.rigidBody.get(), &body);
  // For a collider on a child, the hit names the body's node and not the collider's.
  EXPECT_EQ(hit.node.get(), &root);
  EXPECT_NEAR(hit.point.y, right.position().y + 0.25f, 1e-3f);
}

TEST_F(BodyTest, AChildColliderMovedUnderItsBodyMovesWithIt) {
  Node& root = Node::Create("vehicle");
  root.SetPosition(Vector3(0, 5, 0));
  RigidBody& body = Body(root, 10.0f);
  body.SetUseGravity(false);
  Node& part = Box("part", Vector3(0, 5, 0), Vector3(1, 1, 1), Layers::Default, &root);
  Steps(1);
  // Moves the collider relative to its body, so its shape must be placed anew: the top is then at
  // 5.5 under x 3, and the old spot must be empty.
  part.SetLocalPosition(Vector3(3, 0, 0));  // the chassis leaning, a part sliding
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(3, 10, 0), Vector3::down, hit));
  EXPECT_EQ(hit.collider.get(), part.Get<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, 20.0f));
}

TEST_F(BodyTest, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
  Node& root = Node::Create("thing");
  root.SetPosition(Vector3(0, 5, 0));
  Box("offset", Vector3(2, 5, 0), Vector3(1, 1, 1), Layers::Default, &root);
  RigidBody& body = Body(root);
  EXPECT_TRUE(body.centerOfMass() == Vector3(2, 0, 0));
  EXPECT_TRUE(body.worldCenterOfMass() == Vector3(2, 5, 0));
  body.SetCenterOfMass(Vector3::zero);
  EXPECT_TRUE(body.worldCenterOfMass() == Vector3(0, 5, 0));
  EXPECT_EQ(root.position(), Vector3(0, 5, 0)) << "the node stays where it is";
}

// A collider belongs to the nearest body at or above its node. Giving the chassis a body takes
// over part at once, while Destroy takes effect at the end of the frame, so wheel keeps the old
// body until the next step.
TEST_F(BodyTest, BodyOnAChildTakesItsCollidersWhileTheParentBodyLivesOn) {
  Node& vehicle = Node::Create("vehicle");
  vehicle.SetPosition(Vector3(0, 10, 0));
  RigidBody& vehicleBody = Body(vehicle, 200.0f);
  vehicleBody.SetUseGravity(false);
  Node& chassis = Node::Create("chassis", &vehicle);
  Node& part = Box("body", Vector3(0, 10, 0), Vector3(1, 1, 2), Layers::Motor, &chassis);
  Node& wheel = Box("wheel", Vector3(0, 9.5f, 3), Vector3(0.5f, 0.5f, 0.5f), Layers::Default, &vehicle);
  Steps(1);
  ASSERT_EQ(part.Get<BoxCollider>()->attachedRigidBody(), &vehicleBody);

  // Death: the chassis gets its own body in the same frame the vehicle's body is destroyed.
  RigidBody& chassisBody = Body(chassis, 200.0f);
  chassisBody.SetVelocity(Vector3(0, 0, 5));
  Destroy(vehicleBody);
  EXPECT_EQ(part.Get<BoxCollider>()->attachedRigidBody(), &chassisBody);
  EXPECT_EQ(wheel.Get<BoxCollider>()->attachedRigidBody(), &vehicleBody) << "the parent body still exists";
  Steps(1);  // end of frame: the vehicle body goes
  EXPECT_EQ(wheel.Get<BoxCollider>()->attachedRigidBody(), nullptr) << "now a static collider";
  Steps(10);
  EXPECT_GT(chassis.position().z, 0.5f);
  EXPECT_LT(chassis.position().y, 10.0f);
  EXPECT_NEAR(vehicle.position().y, 10.0f, 1e-4f);
}

TEST_F(BodyTest, DisablingANodeRemovesItsBodyAndColliders) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& node = Box("crate", Vector3(0, 3, 0), Vector3(1, 1, 1));
  RigidBody& body = Body(node);
  node.SetActive(false);
  Steps(20);
  EXPECT_EQ(node.position(), Vector3(0, 3, 0));
  // The ray reaches down to 2.5, the crate's underside, and not to the ground at 0, so it tells
  // whether the crate itself is present.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, 7.5f));
  node.SetActive(true);
  // No step has run since activation: the collider must be back in the queries at once.
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, 7.5f));
  Steps(100);
  EXPECT_NEAR(node.position().y, 0.5f, 0.06f);
  EXPECT_LT(body.velocity().magnitude(), 0.05f);
}

TEST_F(BodyTest, InterpolationBlendsTheDrawnPoseBetweenSteps) {
  Node& node = Ball("ball", Vector3(0, 10, 0), 0.5f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  // The node is drawn between the last two steps by the time left over since the newest: with
  // steps at 0.2 and 0.4 and 0.01 of 0.02 s left, 0.2 + 0.5 * 0.2 = 0.3. The body itself reports
  // the newest step.
  body.SetInterpolation(RigidBodyInterpolation::Interpolate);
  body.SetVelocity(Vector3(0, 0, 10));
  Engine::Tick(0.02f);
  Engine::Tick(0.02f);  // two steps: the body is at z 0.4
  EXPECT_NEAR(body.position().z, 0.4f, 1e-4f);
  EXPECT_NEAR(node.position().z, 0.2f, 1e-3f) << "drawn one step behind, right after a step";
  Engine::Tick(0.01f);  // half a step later, no step: drawn halfway between the last two steps
  EXPECT_NEAR(body.position().z, 0.4f, 1e-4f);
  EXPECT_NEAR(node.position().z, 0.3f, 1e-3f);
  Engine::Tick(0.01f);  // the third step
  EXPECT_NEAR(body.position().z, 0.6f, 1e-4f);
  EXPECT_NEAR(node.position().z, 0.4f, 1e-3f);
  // Game code moving the node wins: the body is teleported, not blended back.
  node.SetPosition(Vector3(0, 10, 5));
  Engine::Tick(0.02f);
  EXPECT_NEAR(body.position().z, 5.2f, 1e-3f);
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
  Box("wall", Vector3(0, 0, 10), Vector3(10, 10, 0.1f));
  Node& node = Ball("bullet", Vector3(0, 0, 0), 0.1f);
  RigidBody& body = Body(node);
  body.SetUseGravity(false);
  // Without a sweep the body would be at 8 and then 16 after successive steps and never overlap
  // the wall, which spans 9.95 to 10.05.
  body.SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  body.SetVelocity(Vector3(0, 0, 400));  // 8 m per step
  Steps(5);
  EXPECT_LT(node.position().z, 10.0f);
}

// A vehicle's body has its origin on its underside, at road level: sliding fast along a road of two
// boxes, its sweep must neither catch on the road nor on the seam between the boxes.
TEST_F(BodyTest, ContinuousDetectionLetsABodyWithItsOriginOnItsUndersideRunAlongTheGround) {
  Box("roadA", Vector3(0, -0.25f, 10), Vector3(10, 0.5f, 20));
  Box("roadB", Vector3(0, -0.25f, 30), Vector3(10, 0.5f, 20));
  // The node's origin is at 0.01 and so is the hull's underside, 0.21 - 0.2; the road's top is at
  // 0.
  Node& sled = Node::Create("sled");
  sled.SetPosition(Vector3(0, 0.01f, 0));
  Box("hull", Vector3(0, 0.21f, 0), Vector3(0.4f, 0.4f, 1.4f), Layers::Default, &sled);
  RigidBody& body = Body(sled, 200);
  body.SetCenterOfMass(Vector3::zero);
  body.SetFreezeRotation(true);
  body.SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  // Forward speed is set again each step so that friction can't use it up, and v.y is kept so that
  // gravity still acts. Unhindered, the sled covers 150 * 0.02 * 15 = 45 m; the check at 35 allows
  // some loss but not a stop at the seam at 20.
  for (int i = 0; i < 150; ++i) {
    Vector3 v = body.velocity();
    body.SetVelocity(Vector3(0, v.y, 15));
    Steps(1);
  }
  EXPECT_GT(sled.position().z, 35.0f);
}

}  // namespace
}  // namespace engine::testing
