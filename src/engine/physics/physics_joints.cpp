/*
 * Keeps the lists of wheels and character joints, builds Bullet cone-twist constraints for the
 * joints, and decides which bodies and constraints are in the Bullet world. Adding or changing a
 * joint, or losing one of its bodies, just sets the dirty and pending flags. RebuildJoints then
 * creates the constraints and UpdateMemberships adds them to the world, so they have to run in
 * that order. A constraint is taken out of the world before it is freed, because Bullet keeps a
 * plain pointer to it.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::detail {

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  if (wheel.registered_) return;
  wheel.registered_ = true;
  // The stored index lets RemoveWheel find the entry without a search. The list does not own the
  // wheel, so it must be removed before it is destroyed.
  wheel.index_ = wheels_.size();
  wheels_.push_back(&wheel);
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  if (!wheel.registered_) return;
  std::size_t index = wheel.index_;
  // The last wheel fills the gap and takes over its index: removing A from A, B, C leaves C, B.
  // Order is not kept.
  wheels_[index] = wheels_.back();
  wheels_[index]->index_ = index;
  wheels_.pop_back();
  wheel.registered_ = false;
}

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
  if (joint.registered_) return;
  joint.registered_ = true;
  joint.index_ = joints_.size();
  joints_.push_back(&joint);
  jointsDirty_ = true;
  pending_ = true;
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint) {
  if (!joint.registered_) return;
  if (joint.constraintInWorld_) world_->removeConstraint(joint.constraint_.get());
  joint.constraintInWorld_ = false;
  joint.constraint_.reset();
  joint.builtA_ = joint.builtB_ = nullptr;
  std::size_t index = joint.index_;
  joints_[index] = joints_.back();
  joints_[index]->index_ = index;
  joints_.pop_back();
  joint.registered_ = false;
}

// RebuildJoints skips joints that have a constraint, so the old one is dropped here to have it
// rebuilt from the current settings.
void PhysicsWorld::JointChanged(CharacterJoint& joint) {
  if (!joint.registered_) return;
  if (joint.constraintInWorld_) world_->removeConstraint(joint.constraint_.get());
  joint.constraintInWorld_ = false;
  joint.constraint_.reset();
  joint.builtA_ = joint.builtB_ = nullptr;
  jointsDirty_ = true;
  pending_ = true;
}

// The constraints refer to the body's Bullet object, so this must run before that object is freed.
// The joints stay listed and can be built again later.
void PhysicsWorld::DestroyJointsOf(RigidBody& body) {
  for (CharacterJoint* joint : joints_) {
    if (joint->builtA_ != &body && joint->builtB_ != &body) continue;
    if (joint->constraintInWorld_) world_->removeConstraint(joint->constraint_.get());
    joint->constraintInWorld_ = false;
    joint->constraint_.reset();
    joint->builtA_ = joint->builtB_ = nullptr;
    jointsDirty_ = true;
    pending_ = true;
  }
}

void PhysicsWorld::RebuildJoints() {
  // Joints skipped below for want of a registered body wait until something sets the flag again.
  jointsDirty_ = false;
  for (CharacterJoint* joint : joints_) {
    if (joint->constraint_) continue;
    RigidBody* a = joint->node().Get<RigidBody>();
    if (!a || !a->slot_->registered) continue;
    RigidBody* b = joint->connectedBody_.get();
    if (b && (!b->slot_->registered || b == a)) continue;
    const Node& node = joint->node();
    Vector3 x = node.TransformDirection(joint->axis_).normalized();
    Vector3 swing = node.TransformDirection(joint->swingAxis_);
    if (x == Vector3::zero) x = node.right();
    // Removes the part of swing that lies along x, leaving y at a right angle: x (1, 0, 0) with
    // swing (1, 1, 0) gives y (0, 1, 0).
    Vector3 y = (swing - x * Vector3::Dot(swing, x)).normalized();
    // A swing axis parallel to x leaves nothing, so world up steps in, or right when x is itself
    // nearly vertical. The next line squares the substitute with x.
    if (y == Vector3::zero) y = (std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::right);
    y = (y - x * Vector3::Dot(y, x)).normalized();
    Vector3 z = Vector3::Cross(x, y);
    // The constructor takes rows, so x, y and z are spelled out to end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(node.TransformPoint(joint->anchor_)));
    // Asymmetric twist: the frame turns to the middle of the range, the span is half of it.
    float middle = 0.5f * (joint->lowTwist_ + joint->highTwist_) * Mathf::Deg2Rad;
    // With a twist range of -20 to 70 degrees the frame turns by 25 and the span is 45 either way.
    // Spans are at least 0.05 radians, about 3 degrees.
    frame.setBasis(frame.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
    float twist = std::max(0.05f, 0.5f * std::fabs(joint->highTwist_ - joint->lowTwist_) * Mathf::Deg2Rad);
    float swing1 = std::max(0.05f, std::fabs(joint->swing1_) * Mathf::Deg2Rad);
    float swing2 = std::max(0.05f, std::fabs(joint->swing2_) * Mathf::Deg2Rad);
    btRigidBody& rbA = *a->slot_->rb;
    // Converts the world frame to the body's centre of mass space, so the pose at build time
    // becomes the joint's rest pose.
    btTransform frameA = rbA.getCenterOfMassTransform().inverse() * frame;
    std::unique_ptr<btConeTwistConstraint> constraint;
    if (b) {
      btRigidBody& rbB = *b->slot_->rb;
      btTransform frameB = rbB.getCenterOfMassTransform().inverse() * frame;
      constraint = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
    } else {
      // Bullet's one-body form pins the joint at the world origin; the fixed body takes the real frame.
      constraint = std::make_unique<btConeTwistConstraint>(rbA, btTypedConstraint::getFixedBody(), frameA, frame);
    }
    // Swing span 1 is about the frame's z axis and span 2 about its y axis.
    constraint->setLimit(swing2, swing1, twist);
    joint->constraintInWorld_ = false;  // joins the world with its bodies, in UpdateMemberships
    joint->constraint_ = std::move(constraint);
    joint->builtA_ = a;
    joint->builtB_ = b;
  }
}

// Bodies that can touch or move nothing leave the Bullet world, and come back when they get a collider, turn
// dynamic or are tied to a dynamic body; a joint's constraint is in the world while both its bodies are.
void PhysicsWorld::UpdateMemberships() {
  for (RigidBody* body : bodies_) body->slot_->held = false;
  for (CharacterJoint* joint : joints_) {
    if (!joint->constraint_) continue;
    RigidBody* a = joint->builtA_;
    RigidBody* b = joint->builtB_;
    // Each body is held by a non-kinematic partner. A joint to the world has no partner and holds
    // nothing.
    if (b && !b->isKinematic()) a->slot_->held = true;
    if (b && !a->isKinematic()) b->slot_->held = true;
  }
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    bool wanted = !body->isKinematic() || !slot.solids.empty() || !slot.triggers.empty() || slot.held;
    if (wanted == InWorld(*slot.rb)) continue;
    // All group and mask bits are set, so Bullet's own group test rules out no pair.
    if (wanted) world_->addRigidBody(slot.rb.get(), -1, -1);
    else world_->removeRigidBody(slot.rb.get());
  }
  // Runs after the body loop because it reads which bodies are now in the world.
  for (CharacterJoint* joint : joints_) {
    if (!joint->constraint_) continue;
    bool wanted = InWorld(*joint->builtA_->slot_->rb) && (!joint->builtB_ || InWorld(*joint->builtB_->slot_->rb));
    if (wanted == joint->constraintInWorld_) continue;
    if (wanted) world_->addConstraint(joint->constraint_.get(), !joint->enableCollision_);
    else world_->removeConstraint(joint->constraint_.get());
    joint->constraintInWorld_ = wanted;
  }
}

}  // namespace engine::detail
