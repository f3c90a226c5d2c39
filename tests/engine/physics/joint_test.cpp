/*
 * Exercises CharacterJoint between bones that start out kinematic and later turn dynamic. Bone
 * builds a capsule with a kinematic body. The tests join such bones, release some of them with
 * SetIsKinematic(false), step the engine and measure whether the anchor points still coincide.
 * Bodies have to exist before a joint is connected to them, which Bone guarantees by adding one to
 * each node it returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/character_joint.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using JointTest = PhysicsTest;

Node& Bone(const char* name, Vector3 position, Node* parent) {
  Node& node = Node::Create(name, parent);
  node.SetPosition(position);
  auto& capsule = node.Add<CapsuleCollider>();
  capsule.SetRadius(0.1f);
  capsule.SetHeight(0.5f);
  auto& body = node.Add<RigidBody>();
  body.SetMass(10.0f);
  body.SetIsKinematic(true);
  return node;
}

TEST_F(JointTest, ThrownRagdollBonesStayJoined) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(50, 1, 50));
  Node& rider = Node::Create("rider");
  Node& pelvis = Bone("pelvis", Vector3(0, 1.0f, 0), &rider);
  Node& spine = Bone("spine", Vector3(0, 1.5f, 0), &pelvis);
  Node& head = Bone("head", Vector3(0, 2.0f, 0), &spine);
  // The anchor is in the bone's own space. For the head at y = 2.0 it lies at 1.75, which is also
  // the top of the spine at 1.5 + 0.25, so the joint starts without any stretch.
  auto join = [](Node& bone, Node& to) {
    auto& joint = bone.Add<CharacterJoint>();
    joint.SetConnectedBody(to.Get<RigidBody>());
    joint.SetAnchor(Vector3(0, -0.25f, 0));
    joint.SetAxis(Vector3::up);
    joint.SetSwingAxis(Vector3::right);
    return &joint;
  };
  CharacterJoint* neck = join(head, spine);
  join(spine, pelvis);
  Steps(5);
  EXPECT_NEAR(head.position().y, 2.0f, 1e-5f) << "kinematic bones hold their animated pose";
  EXPECT_TRUE(neck->isActive());

  // Death: every bone becomes dynamic with the vehicle's velocity.
  for (Node* bone : {&pelvis, &spine, &head}) {
    auto* body = bone->Get<RigidBody>();
    body->SetIsKinematic(false);
    body->SetVelocity(Vector3(2, 3, 8));
  }
  // 150 steps are 3 s, enough for the chain to rise at 3 m/s, come down and settle.
  Steps(150);
  EXPECT_GT(pelvis.position().z, 2.0f) << "thrown forward";
  EXPECT_LT(head.position().y, 1.0f) << "and fallen";
  // The anchors still meet: each bone's bottom end sits on the top of the one below.
  auto gap = [](Node& upper, Node& lower) {
    // Converts both anchors to world space and measures between them, so the result is the joint's
    // error whatever way the bones have turned.
    return Vector3::Distance(upper.TransformPoint(Vector3(0, -0.25f, 0)), lower.TransformPoint(Vector3(0, 0.25f, 0)));
  };
  EXPECT_LT(gap(head, spine), 0.05f);
  EXPECT_LT(gap(spine, pelvis), 0.05f);
}

// Bones whose colliders stay off until death, as a rider's: they follow their animated nodes while
// kinematic, then collide with the ground and stay joined once their colliders go on and they turn dynamic.
TEST_F(JointTest, BonesWithCollidersOffJoinTheWorldWhenTheyDie) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(50, 1, 50));
  Node& pelvis = Bone("pelvis", Vector3(0, 1.0f, 0), nullptr);
  Node& spine = Bone("spine", Vector3(0, 1.5f, 0), &pelvis);
  for (Node* bone : {&pelvis, &spine}) bone->Get<Collider>()->SetEnabled(false);
  auto& joint = spine.Add<CharacterJoint>();
  joint.SetConnectedBody(pelvis.Get<RigidBody>());
  joint.SetAnchor(Vector3(0, -0.25f, 0));
  joint.SetAxis(Vector3::up);
  joint.SetSwingAxis(Vector3::right);
  Steps(3);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 1.5f, -5), Vector3::forward, 10.0f))
      << "a bone without colliders is not hit";
  // The spine is a child of the pelvis, so moving the pelvis alone must also bring the spine's
  // body to z = 3.
  pelvis.SetPosition(Vector3(0, 1.0f, 3));
  Steps(1);
  EXPECT_NEAR(spine.Get<RigidBody>()->position().z, 3.0f, 1e-5f) << "kinematic bones follow their nodes";

  for (Node* bone : {&pelvis, &spine}) {
    auto* body = bone->Get<RigidBody>();
    body->SetIsKinematic(false);
    bone->Get<Collider>()->SetEnabled(true);
  }
  // Runs before any further step, so enabling a collider must show in queries at once. The ray
  // starts at z = -5 and meets the spine near z = 2.9, about 7.9 m along its 10 m.
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 1.5f, -5), Vector3::forward, 10.0f)) << "hit once on";
  Steps(150);
  EXPECT_GT(pelvis.position().y, 0.0f) << "rests on the ground";
  EXPECT_LT(spine.position().y, 0.5f) << "fallen";
  EXPECT_TRUE(joint.isActive());
  EXPECT_LT(Vector3::Distance(spine.TransformPoint(Vector3(0, -0.25f, 0)), pelvis.TransformPoint(Vector3(0, 0.25f, 0))),
            0.05f);
}

// A kinematic body without colliders still carries a dynamic body joined to it, and a collider enabled
// on it later while it stays kinematic is something to land on.
TEST_F(JointTest, KinematicBodyWithoutCollidersStillActsThroughJointsAndLaterColliders) {
  Node& anchor = Bone("anchor", Vector3(0, 5, 0), nullptr);
  anchor.Get<Collider>()->SetEnabled(false);
  Node& bob = Bone("bob", Vector3(0, 4.5f, 0), nullptr);
  auto& joint = bob.Add<CharacterJoint>();
  joint.SetConnectedBody(anchor.Get<RigidBody>());
  // Bob's top, 4.5 + 0.25, meets the anchor bone's lower end, 5 - 0.25, at y = 4.75.
  joint.SetAnchor(Vector3(0, 0.25f, 0));
  bob.Get<RigidBody>()->SetIsKinematic(false);
  // One second of free fall would drop bob by nearly 5 m, so staying within 0.05 of 4.5 shows that
  // the joint carries it.
  Steps(50);
  EXPECT_NEAR(bob.position().y, 4.5f, 0.05f) << "hangs from the anchor";
  anchor.SetPosition(Vector3(2, 5, 0));
  Steps(100);
  EXPECT_NEAR(bob.position().x, 2.0f, 0.2f) << "carried along";

  Node& shelf = Bone("shelf", Vector3(0, 0, 10), nullptr);
  auto* shelfCollider = shelf.Get<Collider>();
  shelfCollider->SetEnabled(false);
  Node& ball = Ball("ball", Vector3(0, 2, 10), 0.2f);
  Body(ball);
  // One step with the collider still off, so that the shelf's body has been simulated without a
  // shape before it gains one.
  Steps(1);
  shelfCollider->SetEnabled(true);
  Steps(100);
  // The shelf's top is at 0.25, so a ball of radius 0.2 resting there has its centre near 0.45.
  // Had it missed, 2 s of falling would put it far below zero.
  EXPECT_GT(ball.position().y, 0.2f) << "lands on the shelf";
}

TEST_F(JointTest, SwingLimitHoldsTheBone) {
  Node& base = Bone("base", Vector3(0, 5, 0), nullptr);
  Node& arm = Bone("arm", Vector3(0, 5.5f, 0), nullptr);
  auto& joint = arm.Add<CharacterJoint>();
  joint.SetConnectedBody(base.Get<RigidBody>());
  joint.SetAnchor(Vector3(0, -0.25f, 0));
  joint.SetAxis(Vector3::up);
  joint.SetSwingAxis(Vector3::right);
  joint.SetSwingLimits(30.0f, 30.0f);
  auto* body = arm.Get<RigidBody>();
  body->SetIsKinematic(false);
  // Without gravity, the spin set below is what drives the arm towards its limit.
  body->SetUseGravity(false);
  Steps(1);
  // The cap goes up before the spin is set, so that 10 rad/s lies below it.
  body->SetMaxAngularVelocity(50.0f);
  body->SetAngularVelocity(Vector3(0, 0, 10));
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    // Sampled after every step, because the arm may swing back from the limit and its final angle
    // would not show how far it went. The bounds allow a few degrees of overshoot past 30.
    widest = std::max(widest, Vector3::Angle(arm.up(), Vector3::up));
  }
  EXPECT_GT(widest, 20.0f);
  EXPECT_LT(widest, 36.0f);
  EXPECT_LT(Vector3::Distance(arm.TransformPoint(Vector3(0, -0.25f, 0)), Vector3(0, 5.25f, 0)), 0.03f);
}

TEST_F(JointTest, JointToTheWorldAndRemovalWithItsBody) {
  Node& bob = Bone("bob", Vector3(0, 4, 0), nullptr);
  // No connected body is set, so the joint holds bob to a fixed point in the world.
  auto& joint = bob.Add<CharacterJoint>();
  joint.SetAnchor(Vector3(0, 1, 0));  // the world point (0, 5, 0)
  joint.SetAxis(Vector3::up);
  joint.SetSwingAxis(Vector3::right);
  joint.SetSwingLimits(60.0f, 60.0f);
  auto* body = bob.Get<RigidBody>();
  body->SetIsKinematic(false);
  Steps(1);
  // At 1 m from the pivot, 3 m/s lifts bob by about 9 / 19.6 = 0.46 m, a swing of roughly 57
  // degrees, just inside the 60 degree limits.
  body->SetVelocity(Vector3(3, 0, 0));
  Steps(15);
  EXPECT_GT(bob.position().x, 0.3f) << "swings";
  EXPECT_NEAR(Vector3::Distance(bob.position(), Vector3(0, 5, 0)), 1.0f, 0.05f) << "about the world anchor";
  // Only the body is destroyed. The joint component stays on the node and must report itself
  // inactive.
  Destroy(body);
  Steps(1);
  EXPECT_FALSE(joint.isActive());
}

}  // namespace
}  // namespace engine::testing
