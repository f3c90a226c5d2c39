#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

// Slips are measured against at least this speed, so a wheel at rest has no wild slip ratios.
constexpr float kSlipSpeed = 1.0f;
// Keeps a wheel spun freely in the air within float range.
constexpr float kMaxSpin = 2000.0f;

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// Grip tuned for a light two-wheeler: full wheelspin or a locked wheel still grips at 1.0, so 2000 N m
// on a rear wheel of a 200 kg machine pulls at about half a g and a locked front wheel stops it.
WheelFrictionCurve DefaultForward() {
  WheelFrictionCurve curve;
  curve.extremumSlip = 0.2f;
  curve.extremumValue = 1.2f;
  curve.asymptoteSlip = 0.6f;
  curve.asymptoteValue = 1.0f;
  curve.stiffness = 1.0f;
  return curve;
}

WheelFrictionCurve DefaultSideways() {
  WheelFrictionCurve curve;
  curve.extremumSlip = 0.2f;
  curve.extremumValue = 1.0f;
  curve.asymptoteSlip = 0.5f;
  curve.asymptoteValue = 0.75f;
  curve.stiffness = 1.0f;
  return curve;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float value;
  if (extremumSlip <= 0.0f) {
    value = s <= 0.0f ? 0.0f : extremumValue;
  } else if (s <= extremumSlip) {
    float t = s / extremumSlip;
    value = extremumValue * t * (2.0f - t);
  } else if (s < asymptoteSlip) {
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
  } else {
    value = asymptoteValue;
  }
  return std::max(0.0f, value * stiffness);
}

WheelCollider::WheelCollider() : forwardFriction_(DefaultForward()), sidewaysFriction_(DefaultSideways()) {}

WheelCollider::~WheelCollider() {
  if (registered_)
    if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveWheel(*this);
}

void WheelCollider::SetRadius(float radius) { radius_ = std::max(0.001f, radius); }
void WheelCollider::SetSuspensionDistance(float distance) { suspensionDistance_ = std::max(0.0f, distance); }
void WheelCollider::SetMass(float mass) { mass_ = std::max(0.0001f, mass); }
void WheelCollider::SetWheelDampingRate(float rate) { dampingRate_ = std::max(0.0f, rate); }
void WheelCollider::SetBrakeTorque(float torque) { brakeTorque_ = std::max(0.0f, torque); }

float WheelCollider::rpm() const { return angularVelocity_ * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  detail::Pose pose = detail::PoseUnder(node(), nullptr);
  Vector3 up = pose.rotation * Vector3::up;
  position = pose.position + pose.rotation * Vector3::Scale(pose.scale, center_) - up * extension_;
  rotation = pose.rotation * Quaternion::Euler(0.0f, steerAngle_, 0.0f) * Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

RigidBody* WheelCollider::attachedRigidBody() const {
  if (RigidBody* body = body_.get()) return body;
  auto* world = detail::PhysicsWorld::Existing();
  return world ? world->NearestBody(node()) : nullptr;
}

void WheelCollider::OnEnable() {
  detail::PhysicsWorld::Get().AddWheel(*this);
  extension_ = suspensionDistance_;
}

void WheelCollider::OnDisable() {
  if (auto* world = detail::PhysicsWorld::Existing()) world->RemoveWheel(*this);
  ClearContact();
}

void WheelCollider::ClearContact() {
  grounded_ = false;
  hit_ = WheelHit{};
  compression_ = 0.0f;
}

void WheelCollider::Step(detail::PhysicsWorld& world, float dt, int wheelsOnBody) {
  RigidBody* body = body_.get();
  detail::Pose pose = detail::PoseUnder(node(), nullptr);
  const float radius = std::max(0.001f, radius_ * std::fabs(pose.scale.x));
  const float travel = suspensionDistance_ * std::fabs(pose.scale.y);
  const float inertia = std::max(0.5f * mass_ * radius * radius, 1e-4f);
  const Vector3 up = pose.rotation * Vector3::up;
  const Vector3 origin = pose.position + pose.rotation * Vector3::Scale(pose.scale, center_);
  const float motor = motorTorque_;

  RaycastHit ground;
  bool hitGround = false;
  if (body && dt > 0.0f) {
    detail::QueryFilter filter;
    filter.layerMask = world.CollideMask(node().layer());
    filter.triggers = false;
    filter.skipBody = body;
    hitGround = detail::CastRay(world, detail::ToBt(origin), detail::ToBt(-up), travel + radius, filter, &ground);
  }

  if (!hitGround) {
    ClearContact();
    extension_ = travel;
    // Spinning freely: motor, bearing drag (implicit, so it never reverses the spin), brake.
    angularVelocity_ = (angularVelocity_ + motor / inertia * dt) / (1.0f + dampingRate_ / inertia * dt);
    float brake = brakeTorque_ / inertia * dt;
    angularVelocity_ = std::fabs(angularVelocity_) <= brake ? 0.0f : angularVelocity_ - Sign(angularVelocity_) * brake;
  } else {
    grounded_ = true;
    const float compression = std::max(0.0f, travel + radius - ground.distance);
    extension_ = std::max(0.0f, ground.distance - radius);
    compression_ = compression;

    detail::BodySlot& slot = detail::QueryAccess::Of(*body);
    btRigidBody& rb = *slot.rb;
    RigidBody* groundBody = ground.rigidBody.get();
    Vector3 velocity = body->GetPointVelocity(ground.point);
    if (groundBody) velocity -= groundBody->GetPointVelocity(ground.point);

    // Suspension: the wheel's share of the weight at the target position, the spring about it, the damper.
    const float share = body->mass() / static_cast<float>(std::max(1, wheelsOnBody));
    const float weight = body->useGravity() ? std::max(0.0f, -Vector3::Dot(world.gravity(), up)) * share : 0.0f;
    const float compressionSpeed = -Vector3::Dot(velocity, up);
    float load = weight + spring_.spring * (compression - spring_.targetPosition * travel) + spring_.damper * compressionSpeed;
    load = std::max(0.0f, load);

    // Tyre frame on the ground.
    const Vector3 normal = ground.normal;
    Vector3 heading = pose.rotation * (Quaternion::Euler(0.0f, steerAngle_, 0.0f) * Vector3::forward);
    Vector3 forward = (heading - normal * Vector3::Dot(heading, normal)).normalized();
    if (forward == Vector3::zero) forward = Vector3::Cross(pose.rotation * Vector3::right, normal).normalized();
    const Vector3 sideways = Vector3::Cross(normal, forward);
    const float vLong = Vector3::Dot(velocity, forward);
    const float vLat = Vector3::Dot(velocity, sideways);

    // The wheel spins up under the motor; the slip of that spin sets the tyre's grip. The tyre then pulls
    // surface and ground speeds together as far as its grip allows, and the wheel ends the step rolling
    // with the ground: torque beyond the grip is lost in the slip instead of spinning the wheel ahead of
    // the road. (A wheel's own inertia is tiny next to a motor's torque, so one step of free spin-up
    // would carry it hundreds of rpm past any cap its driver holds it to.) The brake acts last and may
    // hold the wheel still.
    angularVelocity_ = (angularVelocity_ + motor / inertia * dt) / (1.0f + dampingRate_ / inertia * dt);
    const float surface = angularVelocity_ * radius;
    const float forwardSlip = (surface - vLong) / std::max({std::fabs(vLong), std::fabs(surface), kSlipSpeed});
    const float sidewaysSlip = vLat / std::max(std::fabs(vLong), kSlipSpeed);
    const float maxLong = forwardFriction_.Evaluate(forwardSlip) * load;
    const float maxLat = sidewaysFriction_.Evaluate(sidewaysSlip) * load;

    const float bodyShare = std::max(share, 1e-4f);
    float slipSpeed = angularVelocity_ * radius - vLong;
    float fx = std::clamp(slipSpeed / (dt * (radius * radius / inertia + 1.0f / bodyShare)), -maxLong, maxLong);
    angularVelocity_ = (vLong + fx * dt / bodyShare) / radius;
    const float brake = brakeTorque_ / inertia * dt;
    if (std::fabs(angularVelocity_) <= brake) {
      angularVelocity_ = 0.0f;
      if (brakeTorque_ > 0.0f) fx = std::clamp(-vLong * bodyShare / dt, -maxLong, maxLong);
    } else {
      angularVelocity_ -= Sign(angularVelocity_) * brake;
    }
    float fy = std::clamp(-vLat * bodyShare / dt, -maxLat, maxLat);
    // Both directions share one grip budget.
    if (maxLong > 0.0f && maxLat > 0.0f) {
      float used = (fx / maxLong) * (fx / maxLong) + (fy / maxLat) * (fy / maxLat);
      if (used > 1.0f) {
        float scale = 1.0f / std::sqrt(used);
        fx *= scale;
        fy *= scale;
      }
    }

    const Vector3 force = up * load + forward * fx + sideways * fy;
    if (!body->isKinematic()) {
      rb.applyForce(detail::ToBt(force), detail::ToBt(ground.point) - rb.getCenterOfMassPosition());
      if (force.sqrMagnitude() > 0.0f) rb.activate(true);
    }
    if (groundBody && !groundBody->isKinematic()) {
      btRigidBody& other = *detail::QueryAccess::Of(*groundBody).rb;
      other.applyForce(detail::ToBt(-force), detail::ToBt(ground.point) - other.getCenterOfMassPosition());
      other.activate(true);
    }

    hit_.collider = ground.collider;
    hit_.point = ground.point;
    hit_.normal = normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = sideways;
    hit_.force = load;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
  }
  angularVelocity_ = std::clamp(angularVelocity_, -kMaxSpin, kMaxSpin);
  spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
}

}  // namespace engine
