/*
 * Builds rotations from Euler angles, axes and directions, converts them back, and blends and
 * applies them. Since q and -q are the same rotation, the blending functions flip one input when
 * the dot product is negative, and comparisons use its absolute value. Normalize turns zero-length
 * or non-finite input into identity, and the axis and direction builders also return identity for
 * a zero vector. RotateTowards drives SlerpUnclamped, which hands nearly equal inputs to
 * LerpUnclamped.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace engine {
namespace {

// Dot products above this count as the same rotation.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

// An angle in degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f || result == 0.0f) result = 0.0f;  // rounded up to 360, or -0
  return result;
}

// The rotation whose matrix has these orthonormal columns (right, up, forward).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by s, four times the magnitude of one component. The tests choose a
  // component of at least 0.5, so s is never near zero. For the identity basis the trace is 3, s
  // is 4 and w is 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  // A quaternion holds the sine and cosine of half the angle: 90 degrees about y becomes (0,
  // 0.7071, 0, 0.7071).
  const float hx = x * Mathf::Deg2Rad * 0.5f;
  const float hy = y * Mathf::Deg2Rad * 0.5f;
  const float hz = z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;  // z first, then x, then y
}

Vector3 Quaternion::eulerAngles() const {
  // With R = Ry * Rx * Rz: R12 = -sin(x), (R02, R22) = cos(x) (sin y, cos y),
  // (R10, R11) = cos(x) (sin z, cos z). Doubles keep pitches near 90 usable.
  const Quaternion q = normalized();
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  const double r12 = 2.0 * (qy * qz - qw * qx);
  const double r02 = 2.0 * (qx * qz + qw * qy);
  const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double r10 = 2.0 * (qx * qy + qw * qz);
  const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double cosX = std::sqrt(r10 * r10 + r11 * r11);
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

  // Unlike asin, atan2 needs no clamp when rounding pushes r12 past 1. cosX is not negative, so
  // pitch lies in -90..90 before wrapping, and -30 is returned as 330.
  const double pitch = std::atan2(-r12, cosX);
  double yaw;
  double roll;
  if (cosX > 1e-6) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only y +- z is defined; put it all in y. Column 0 is then (cos y, 0, -sin y).
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r20 = 2.0 * (qx * qz - qw * qy);
    yaw = std::atan2(-r20, r00);
    roll = 0.0;
  }
  return {WrapDegrees(pitch * kRad2Deg), WrapDegrees(yaw * kRad2Deg), WrapDegrees(roll * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n == Vector3::zero) return identity;
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};  // the short way round: angle in [0, 180]
  // atan2 of sine and cosine stays accurate for small angles, where acos(w) would lose most
  // digits.
  const float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  angle = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
  // Without rotation there is no axis to recover, so right is returned to keep the output a unit
  // vector.
  axis = sinHalf > 1e-6f ? Vector3{q.x, q.y, q.z} / sinHalf : Vector3::right;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  // up +y and forward +z give +x. up need not be perpendicular to forward, since the true up is
  // recomputed from f and r below.
  const Vector3 r = Vector3::Cross(up, f).normalized();
  // With up zero or parallel to forward the roll is undefined, so the shortest turn from +z is
  // used.
  if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  const float dot = Vector3::Dot(a, b);
  // Near -1 the formula at the end would normalise an almost zero quaternion, so this case is
  // split off.
  if (dot < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // If from lies along x the first cross product vanishes, and y serves instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // (sin, 1 + cos) of the full angle is the wanted quaternion times 2 cos(half angle), so
  // normalising is enough. At 90 degrees both parts are 1 and become 0.7071.
  return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = Normalize(a);
  b = Normalize(b);
  float dot = Dot(a, b);
  if (dot < 0.0f) {  // the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // Here sinTheta approaches 0 and the divisions below become unreliable, while a straight blend
  // is nearly identical.
  if (dot > 0.9995f) return LerpUnclamped(a, b, t);
  const float theta = std::acos(std::min(dot, 1.0f));
  const float sinTheta = std::sin(theta);
  // The weights give constant angular speed. For rotations 90 degrees apart theta is 45 degrees,
  // and t = 0.5 gives 0.3827 / 0.7071 = 0.541 each.
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // The inputs are used at their given lengths, so unequal lengths skew the blend; only the result
  // is normalised.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Also guards the division below.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot; a negative
  // limit turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float sqrNorm = Dot(q, q);
  if (sqrNorm == 0.0f) return identity;
  // Dividing the conjugate by the squared length gives a true inverse for non-unit quaternions as
  // well.
  return {-q.x / sqrNorm, -q.y / sqrNorm, -q.z / sqrNorm, q.w / sqrNorm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Rounding can push the dot product just above 1, where acos returns NaN, hence the cap. acos
  // gives half the angle, so it is doubled; results under about 0.16 degrees are reported as 0.
  const float dot = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  return dot > kSameRotationDot ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float mag = std::sqrt(Dot(q, q));
  if (mag < 1e-15f || !std::isfinite(mag)) return identity;
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  // Valid for unit q, which is not normalised here. For 90 degrees about y and v = +z, t is
  // (1.414, 0, 0) and the sum is (0,0,1) + (1,0,0) + (0,0,-1) = +x.
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

Quaternion& operator*=(Quaternion& a, Quaternion b) { return a = a * b; }

// Expects unit quaternions: the dot product grows with length, and a zero quaternion is not even
// equal to itself.
bool operator==(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > kSameRotationDot; }

std::ostream& operator<<(std::ostream& out, Quaternion q) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(q.x),
                static_cast<double>(q.y), static_cast<double>(q.z), static_cast<double>(q.w));
  return out << buffer;
}

}  // namespace engine
