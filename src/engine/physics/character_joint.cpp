/*
 * Keeps a joint's settings and tells the physics world about them. Enabling adds the joint to the
 * world and disabling removes it; in between, each setter stores its value first and then calls
 * Changed(), so the world reads the new one. Setters also work with no world, when the value is
 * just kept.
 */
#include "engine/physics/character_joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  // Covers a joint destroyed while the world still lists it, which would leave the world with a
  // dead pointer.
  if (registered_)
    if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveJoint(*this);
}

void CharacterJoint::OnEnable() { detail::PhysicsWorld::Get().AddJoint(*this); }

void CharacterJoint::OnDisable() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveJoint(*this);
}

void CharacterJoint::Changed() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->JointChanged(*this);
}

void CharacterJoint::SetConnectedBody(RigidBody* body) {
  connectedBody_ = body;
  Changed();
}

void CharacterJoint::SetAnchor(Vector3 anchor) {
  anchor_ = anchor;
  Changed();
}

void CharacterJoint::SetAxis(Vector3 axis) {
  axis_ = axis;
  Changed();
}

void CharacterJoint::SetSwingAxis(Vector3 axis) {
  swingAxis_ = axis;
  Changed();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  // Accepts the limits in either order: (70, -20) is stored as low -20, high 70.
  lowTwist_ = std::min(low, high);
  highTwist_ = std::max(low, high);
  Changed();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  swing1_ = swing1;
  swing2_ = swing2;
  Changed();
}

void CharacterJoint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Changed();
}

}  // namespace engine
