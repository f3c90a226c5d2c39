#pragma once
// A wheel of a vehicle, simulated by a ray cast from the wheel's centre down its node's -y axis each
// physics step, against what the body's world shows the wheel's layer (never triggers, never its own
// body). The suspension pushes the body up at the contact; the tyre's forward and sideways friction,
// each limited by its curve times the suspension load, push it along the ground. In the air the wheel's
// own spin is driven by motor torque and held by brake torque; on the ground it rolls with the ground
// (motor torque beyond the tyre's grip is lost in the slip), unless the brake holds it still.
//
// The wheel belongs to the nearest rigid body on its node or above it, found again each step, so a
// wheel node moved under the vehicle's root stays on that vehicle's body.
//
// Slips are dimensionless: forward slip is (wheel surface speed - ground speed) / the larger of the two
// (at least 1 m/s), positive when driving; sideways slip is sideways speed / forward speed (at least
// 1 m/s), positive when sliding to the wheel's right.

#include "engine/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/templates.h"

namespace engine {

class Collider;
class RigidBody;
namespace detail {
class PhysicsWorld;
}

// Grip (times the load) against slip: rising from 0 to the extremum, easing to the asymptote, flat after.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  float Evaluate(float slip) const;
};

// Suspension: spring (N/m) and damper (N s/m) about a target position along the travel (0 fully
// extended, 1 fully compressed) where the spring carries the wheel's share of the body's weight.
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

struct WheelHit {
  Ref<Collider> collider;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0.0f;  // suspension load, newtons
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

class WheelCollider final : public Component, public Describable {
 public:
  WheelCollider();
  ~WheelCollider() override;

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float distance);
  const JointSpring& suspensionSpring() const { return spring_; }
  void SetSuspensionSpring(const JointSpring& spring) { spring_ = spring; }
  const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
  void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
  const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
  void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }
  // The wheel's own mass (kg), which sets how fast torque spins it.
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Torque (N m per rad/s) slowing a free-spinning wheel.
  float wheelDampingRate() const { return dampingRate_; }
  void SetWheelDampingRate(float rate);
  // The wheel's centre at full compression, in the node's space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center) { center_ = center; }

  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float torque) { motorTorque_ = torque; }
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float torque);
  // Degrees about the node's y axis.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees) { steerAngle_ = degrees; }

  // Revolutions per minute of the wheel's own spin, negative rolling backwards.
  float rpm() const;
  bool isGrounded() const { return grounded_; }
  // The ground contact of the last step; false (and `hit` untouched) when in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where the wheel is drawn: its centre on the suspension and its steer and spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // The body the wheel pushes (as of the last step, or found now before the first).
  RigidBody* attachedRigidBody() const;

  void OnEnable() override;
  void OnDisable() override;
  Json Describe(const Node& root) const override;

 private:
  friend class detail::PhysicsWorld;
  void Step(detail::PhysicsWorld& world, float dt, int wheelsOnBody);
  void ClearContact();

  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  JointSpring spring_;
  WheelFrictionCurve forwardFriction_;
  WheelFrictionCurve sidewaysFriction_;
  float mass_ = 20.0f;
  float dampingRate_ = 0.25f;
  Vector3 center_;
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;

  float angularVelocity_ = 0.0f;  // radians per second
  float spinAngle_ = 0.0f;        // degrees
  float extension_ = 0.0f;        // how far the wheel hangs below its centre, metres
  float compression_ = 0.0f;      // last step's suspension compression, for the damper
  bool grounded_ = false;
  WheelHit hit_;
  Ref<RigidBody> body_;
  bool registered_ = false;
  std::size_t index_ = 0;
};

}  // namespace engine
