/*
 * Computes lengths, angles, projections, interpolation, damped motion and text output for the
 * vector types, while the simple arithmetic stays constexpr in the header. The clamped Lerp and
 * Slerp forms limit t to [0, 1] and hand over to their Unclamped versions. Two small thresholds
 * catch near-zero lengths before a division by them. Nothing is remembered between calls: the
 * velocity that SmoothDamp needs belongs to the caller and is updated through a reference.
 */
#include "engine/math/vector.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace engine {
namespace {

// A length at or below this normalizes to zero; in SlerpUnclamped, a length below it means there
// is no usable direction to turn.
constexpr float kNormalizeMin = 1e-5f;
// Below this squared length a direction is treated as zero in Angle and Project.
constexpr float kSqrLengthMin = 1e-15f;

// Shared by the 2D and 3D forms: one step of a critically damped spring per component, with the
// change clamped as a vector and an overshoot check along the approach.
template <typename V>
V SmoothDampN(V current, V target, V& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // The floor keeps the division for omega finite when the caller passes zero or a negative time.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  V change = current - target;
  // Keep the real target, because target is moved below when the change is clamped and the arrival
  // check needs the unmoved one.
  const V originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrMaxChange = maxChange * maxChange;
  const float sqrMag = change.sqrMagnitude();
  // Shortens the whole vector so its direction survives. With maxSpeed 2 and smoothTime 0.5, a
  // change of length 5 becomes length 1. An infinite maxSpeed never enters here.
  if (sqrMag > sqrMaxChange) change = change / std::sqrt(sqrMag) * maxChange;
  target = current - change;

  // temp must be computed from the old velocity, before the next line overwrites it. With
  // deltaTime 0, temp is zero and exp is 1, so position and velocity come out unchanged.
  const V temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  V output = target + (change + temp) * exp;

  // Arrived or passed the target: stop there.
  if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
    // Clearing the velocity along with the snap stops the next call from carrying the value past
    // the target again.
    output = originalTo;
    velocity = V{};
  }
  return output;
}

}  // namespace

// Vector2

Vector2 Vector2::normalized() const {
  // A NaN length fails the > test as well, so it also gives zero.
  const float mag = magnitude();
  return mag > kNormalizeMin ? *this / mag : zero;
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 to = target - current;
  const float sqrDist = to.sqrMagnitude();
  // The zero test avoids 0 / 0 below. Returning target itself makes arrival exact, with no
  // rounding left over. A negative delta skips the distance test and moves away from target.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  // From (0, 0) to (3, 4) with a delta of 2, the distance is 5 and the result is (1.2, 1.6).
  return current + to / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  // Comparing squares leaves the square root to vectors that are too long. (3, 4) with maxLength 1
  // becomes (0.6, 0.8).
  if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
  return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kSqrLengthMin) return 0.0f;
  // Rounding can push the cosine of near-parallel vectors slightly beyond 1, where acos would
  // return NaN.
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // This is the z of the 3D cross product: from (1, 0) to (0, 1) it is 1, giving +90.
  const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * sign;
}

Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) { return -2.0f * Dot(normal, direction) * normal + direction; }
Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  return SmoothDampN<Vector2>(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

// Vector3

Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  return mag > kNormalizeMin ? *this / mag : zero;
}
float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 to = target - current;
  const float sqrDist = to.sqrMagnitude();
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
  return v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kSqrLengthMin) return 0.0f;
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // The axis supplies only the sign. The angle itself is the full 3D one, not an angle measured in
  // the plane across axis.
  const float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
  return Angle(from, to) * sign;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < kSqrLengthMin) return zero;
  // Dividing by the squared length means onNormal need not be unit length: (2, 3, 0) onto (0, 5,
  // 0) scales by 15 / 25 and gives (0, 3, 0).
  return onNormal * (Dot(v, onNormal) / sqrMag);
}

// A near-zero planeNormal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) { return -2.0f * Dot(normal, direction) * normal + direction; }
Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  return SmoothDampN<Vector3>(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float lengthA = a.magnitude();
  const float lengthB = b.magnitude();
  if (lengthA < kNormalizeMin || lengthB < kNormalizeMin) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / lengthA;
  const Vector3 dirB = b / lengthB;
  const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
  const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  // Within about 0.8 degrees the perpendicular part is too small to normalize accurately, so lerp
  // the directions and restore the length.
  if (dot > 0.9999f) return LerpUnclamped(dirA, dirB, t).normalized() * length;

  Vector3 ortho;
  if (dot < -0.9999f) {
    // Opposite directions: any perpendicular axis will do; take the one nearest to world up.
    ortho = Cross(dirA, std::fabs(dirA.y) < 0.9f ? Vector3::up : Vector3::right);
    // The second cross product leaves the part of the chosen axis that is perpendicular to dirA.
    // For dirA = forward it gives up, so the turn passes through up.
    ortho = Cross(ortho, dirA).normalized();
  } else {
    // Removing the part of dirB along dirA leaves a unit vector at right angles to dirA, in the
    // plane of the turn.
    ortho = (dirB - dirA * dot).normalized();
  }
  const float theta = std::acos(dot) * t;
  // From (0, 0, 2) to (4, 0, 0) at t = 0.5, theta is 45 degrees and length is 3, giving about
  // (2.12, 0, 2.12).
  return (dirA * std::cos(theta) + ortho * std::sin(theta)) * length;
}

// Vector4

Vector4 Vector4::normalized() const {
  const float mag = magnitude();
  return mag > kNormalizeMin ? *this / mag : zero;
}
float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 to = target - current;
  const float sqrDist = to.sqrMagnitude();
  // The w difference counts towards the distance like the other components.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 v, Vector4 onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < kSqrLengthMin) return zero;
  return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector4 Vector4::Min(Vector4 a, Vector4 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
Vector4 Vector4::Max(Vector4 a, Vector4 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

namespace {
std::ostream& PrintComponents(std::ostream& out, std::initializer_list<float> values) {
  char buffer[32];
  out << '(';
  bool first = true;
  for (float v : values) {
    // Formatting into a local buffer leaves the stream's own precision and flags alone. snprintf
    // stops at the buffer size, so a very large value is cut short.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    out << (first ? "" : ", ") << buffer;
    first = false;
  }
  return out << ')';
}
}  // namespace

std::ostream& operator<<(std::ostream& out, Vector2 v) { return PrintComponents(out, {v.x, v.y}); }
std::ostream& operator<<(std::ostream& out, Vector3 v) { return PrintComponents(out, {v.x, v.y, v.z}); }
std::ostream& operator<<(std::ostream& out, Vector4 v) { return PrintComponents(out, {v.x, v.y, v.z, v.w}); }

}  // namespace engine
