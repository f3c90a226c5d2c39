#pragma once
// A rigid body makes its node move under the physics world. The body takes every collider on its node
// and below it, down to the next body, as one compound shape; with none it still moves, as a point.
//
// Poses: a dynamic body writes its pose to its node after each physics step (with interpolation on, the
// node shows a pose blended between the last two steps while frames run between steps). Moving the
// node of any body moves the body (a teleport that keeps its velocity); a kinematic body follows its
// node and is not moved by forces or contacts.
//
// Forces and velocity changes (AddForce and friends) take effect at the next physics step, so velocity
// reads back unchanged until then; SetVelocity writes at once. Angular speeds are radians per second.

#include <memory>

#include "engine/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/templates.h"

namespace engine {

namespace detail {
struct BodySlot;
class PhysicsWorld;
struct QueryAccess;
}  // namespace detail

enum class ForceMode {
  Force,           // newtons, over the step
  Acceleration,    // metres per second squared, over the step, whatever the mass
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

enum class RigidBodyInterpolation { Off, Interpolate };

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Bits for RigidBody::SetConstraints, on world axes.
struct RigidBodyConstraints {
  static constexpr int Free = 0;
  static constexpr int FreezePositionX = 1 << 1;
  static constexpr int FreezePositionY = 1 << 2;
  static constexpr int FreezePositionZ = 1 << 3;
  static constexpr int FreezeRotationX = 1 << 4;
  static constexpr int FreezeRotationY = 1 << 5;
  static constexpr int FreezeRotationZ = 1 << 6;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
  static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class RigidBody final : public Component, public Describable {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear drag per second: each step the velocity is divided by (1 + drag x step). A value set every
  // frame acts on every step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidBodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidBodyInterpolation interpolation);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  int constraints() const { return constraints_; }
  void SetConstraints(int constraints);
  // All three rotation axes frozen.
  bool freezeRotation() const;
  void SetFreezeRotation(bool freeze);
  // Angular speed is clamped to this, radians per second (7 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value);

  // In the node's space (rotated with it, not scaled). Until set, the centre of the colliders.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 center);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  // The body's pose in the physics world (the node origin, not the centre of mass).
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // At a world point: the force and the torque it makes about the centre of mass. With VelocityChange
  // the angular change is (point - centre) x change, whatever the inertia.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::QueryAccess;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidBodyInterpolation interpolation_ = RigidBodyInterpolation::Off;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  int constraints_ = RigidBodyConstraints::Free;
  bool centerOfMassSet_ = false;
  Vector3 centerOfMass_;
  std::unique_ptr<detail::BodySlot> slot_;
};

}  // namespace engine
