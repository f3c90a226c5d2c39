/*
 * Holds a rigid body's settings and passes them on to the physics world and to the Bullet body
 * kept in slot_. Setters that call Changed first compare with the stored value, so a repeated
 * value costs nothing, and store the new one before the world is told. Reads of pose and velocity
 * come from Bullet while the slot is registered, and otherwise fall back to the node or to zero.
 * Forces only add to pending sums in the slot, whereas velocity setters write to Bullet directly.
 * Reads that depend on the centre of mass call Settle first.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace engine {

RigidBody::RigidBody() : slot_(std::make_unique<detail::BodySlot>()) {}

RigidBody::~RigidBody() {
  if (slot_->registered)
    if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveBody(*this);
}

void RigidBody::OnEnable() { detail::PhysicsWorld::Get().AddBody(*this); }

void RigidBody::OnDisable() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveBody(*this);
}

namespace {
void Changed(RigidBody& body) {
  if (auto* world = detail::PhysicsWorld::Existing()) world->BodySettingsChanged(body);
}
// Colliders joined since the last step are folded into the body before its shape is read.
void Settle() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->Flush();
}
}  // namespace

void RigidBody::SetMass(float mass) {
  // The floor keeps the impulse division in AddForce finite: SetMass(0) stores 1e-7.
  mass = std::max(mass, 1e-7f);
  if (mass == mass_) return;
  mass_ = mass;
  Changed(*this);
}

void RigidBody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
void RigidBody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }

void RigidBody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  Changed(*this);
}

void RigidBody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  Changed(*this);
}

void RigidBody::SetInterpolation(RigidBodyInterpolation interpolation) {
  if (interpolation == interpolation_) return;
  interpolation_ = interpolation;
  slot_->previousStep = slot_->currentStep;  // start blending from where the body is, not a stale pose
}

void RigidBody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (mode == collisionDetection_) return;
  collisionDetection_ = mode;
  Changed(*this);
}

void RigidBody::SetConstraints(int constraints) {
  // Masking comes before the comparison, so stray bits never count as a change: 129 becomes 0, the
  // same as Free.
  constraints &= RigidBodyConstraints::FreezeAll;
  if (constraints == constraints_) return;
  constraints_ = constraints;
  Changed(*this);
  if (slot_->registered && slot_->rb) {
    btRigidBody& rb = *slot_->rb;
    // Bullet's factors hold one number per axis, so motion already under way on a frozen axis is
    // dropped: (3, 2, 0) with factor (1, 0, 1) leaves (3, 0, 0).
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  }
}

bool RigidBody::freezeRotation() const {
  // Comparing with the whole mask demands all three axes: X and Y alone give 48, not 112, so the
  // result is false.
  return (constraints_ & RigidBodyConstraints::FreezeRotation) == RigidBodyConstraints::FreezeRotation;
}

void RigidBody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? constraints_ | RigidBodyConstraints::FreezeRotation
                        : constraints_ & ~RigidBodyConstraints::FreezeRotation);
}

void RigidBody::SetMaxAngularVelocity(float value) { maxAngularVelocity_ = std::max(0.0f, value); }

Vector3 RigidBody::centerOfMass() const {
  Settle();
  if (slot_->registered) return slot_->com;
  return centerOfMassSet_ ? centerOfMass_ : Vector3::zero;
}

void RigidBody::SetCenterOfMass(Vector3 center) {
  centerOfMass_ = center;
  centerOfMassSet_ = true;
  if (slot_->registered) detail::PhysicsWorld::Get().BodyCenterChanged(*this);
}

void RigidBody::ResetCenterOfMass() {
  // The old centerOfMass_ stays stored but is ignored while the flag is false.
  centerOfMassSet_ = false;
  if (slot_->registered) detail::PhysicsWorld::Get().BodyCenterChanged(*this);
}

Vector3 RigidBody::worldCenterOfMass() const {
  Settle();
  if (slot_->registered) return detail::FromBt(slot_->rb->getCenterOfMassPosition());
  return node().position() + node().rotation() * centerOfMass();
}

Vector3 RigidBody::velocity() const {
  if (!slot_->registered) return Vector3::zero;
  return detail::FromBt(slot_->rb->getLinearVelocity());
}

void RigidBody::SetVelocity(Vector3 velocity) {
  // The call is dropped, not kept for later, when the body is unregistered or kinematic.
  if (!slot_->registered || isKinematic_) return;
  btRigidBody& rb = *slot_->rb;
  rb.setLinearVelocity(detail::ToBt(velocity) * rb.getLinearFactor());
  rb.activate(true);
}

Vector3 RigidBody::angularVelocity() const {
  if (!slot_->registered) return Vector3::zero;
  return detail::FromBt(slot_->rb->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(Vector3 velocity) {
  if (!slot_->registered || isKinematic_) return;
  btRigidBody& rb = *slot_->rb;
  // Frozen axes are removed before the speed is measured, so they use up none of the limit. With a
  // limit of 7 and X frozen, (24, 7, 0) becomes (0, 7, 0) and is not scaled down.
  btVector3 w = detail::ToBt(velocity) * rb.getAngularFactor();
  float speed = w.length();
  if (speed > maxAngularVelocity_ && speed > 0.0f) w *= maxAngularVelocity_ / speed;
  rb.setAngularVelocity(w);
  rb.activate(true);
}

Vector3 RigidBody::GetPointVelocity(Vector3 worldPoint) const {
  Settle();
  if (!slot_->registered) return Vector3::zero;
  const btRigidBody& rb = *slot_->rb;
  // The spin adds angular velocity x offset: turning at (0, 2, 0), a point at offset (3, 0, 0)
  // gains (0, 0, -6).
  btVector3 relative = detail::ToBt(worldPoint) - rb.getCenterOfMassPosition();
  return detail::FromBt(rb.getLinearVelocity() + rb.getAngularVelocity().cross(relative));
}

Vector3 RigidBody::position() const {
  Settle();
  if (!slot_->registered) return node().position();
  const btTransform& t = slot_->rb->getCenterOfMassTransform();
  // Bullet's transform sits at the centre of mass, so the rotated offset is taken off to reach the
  // node origin. Unrotated, with com (0, 1, 0), a centre at (0, 5, 0) gives (0, 4, 0).
  return detail::FromBt(t.getOrigin()) - detail::FromBt(t.getRotation()) * slot_->com;
}

Quaternion RigidBody::rotation() const {
  if (!slot_->registered) return node().rotation();
  return detail::FromBt(slot_->rb->getCenterOfMassTransform().getRotation());
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
  if (!slot_->registered || isKinematic_) return;
  detail::BodySlot& s = *slot_;
  switch (mode) {
    case ForceMode::Force: s.pendingForce += force; break;
    case ForceMode::Acceleration: s.pendingAcceleration += force; break;
    // Divided by the mass at the time of the call, so a later SetMass does not alter it: an
    // impulse of 10 on mass 2 adds 5.
    case ForceMode::Impulse: s.pendingVelocity += force / mass_; break;
    case ForceMode::VelocityChange: s.pendingVelocity += force; break;
  }
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!slot_->registered || isKinematic_) return;
  detail::BodySlot& s = *slot_;
  switch (mode) {
    case ForceMode::Force: s.pendingTorque += torque; break;
    case ForceMode::Acceleration: s.pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse:
      // Flushing first lets the inertia read below include newly joined colliders.
      Settle();
      s.pendingAngularVelocity += detail::FromBt(s.rb->getInvInertiaTensorWorld() * detail::ToBt(torque));
      break;
    case ForceMode::VelocityChange: s.pendingAngularVelocity += torque; break;
  }
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  Settle();
  if (!slot_->registered || isKinematic_) return;
  AddForce(force, mode);
  // A force through the centre makes no torque; (0, 0, 10) applied 2 along x from it makes (0,
  // -20, 0).
  AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

// Unregistered and kinematic bodies report false, and the registered test must come first because
// it guards the rb access.
bool RigidBody::IsSleeping() const { return slot_->registered && !isKinematic_ && !slot_->rb->isActive(); }

void RigidBody::WakeUp() {
  if (slot_->registered) slot_->rb->activate(true);
}

}  // namespace engine
