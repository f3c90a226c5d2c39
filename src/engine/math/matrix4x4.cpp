/*
 * Builds, takes apart, multiplies and applies 4x4 transforms. Inverse, transpose and determinant
 * go to GLM through a byte copy of the floats; the rest is written out with the (row, column)
 * accessor. TRS builds on Rotate, and LookAt builds on TRS. Builders start either from the zero
 * matrix, where each nonzero element has to be set, or from identity, where only the differing
 * ones are.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

// Both store columns back to back, so the bytes carry over unchanged.
glm::mat4 ToGlm(const Matrix4x4& a) {
  glm::mat4 g;
  // m is an array member, so sizeof a.m covers all 16 floats rather than the size of a pointer.
  std::memcpy(&g[0][0], a.m, sizeof a.m);
  return g;
}

Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 a;
  std::memcpy(a.m, &g[0][0], sizeof a.m);
  return a;
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
  // Column 3 starts at m[12]. The index is not checked and must be 0 to 3.
  const float* c = m + index * 4;
  return {c[0], c[1], c[2], c[3]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  float* c = m + index * 4;
  c[0] = column.x;
  c[1] = column.y;
  c[2] = column.z;
  c[3] = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const {
  return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  for (int c = 0; c < 4; ++c) (*this)(index, c) = row[c];
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  const Matrix4x4 r = Rotate(rotation);
  Matrix4x4 result;
  for (int c = 0; c < 3; ++c) {
    // Multiplying column c by scale[c] equals r * Scale(scale) without a full product, which is
    // why scaling acts before rotation.
    for (int row = 0; row < 3; ++row) result(row, c) = r(row, c) * scale[c];
  }
  // The loop leaves the bottom row at zero; this w of 1 completes it to (0, 0, 0, 1).
  result.SetColumn(3, Vector4{position, 1.0f});
  return result;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 result = identity;
  result.SetColumn(3, Vector4{v, 1.0f});
  return result;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  // Doubling here makes each product below already 2ab. q must have unit length, as it is not
  // normalised. A 90 degree turn about y, (0, 0.7071, 0, 0.7071), gives yy = wy = 1, so +z maps to
  // +x.
  const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  const float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  const float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 result;
  result(0, 0) = 1.0f - (yy + zz);
  result(1, 0) = xy + wz;
  result(2, 0) = xz - wy;
  result(0, 1) = xy - wz;
  result(1, 1) = 1.0f - (xx + zz);
  result(2, 1) = yz + wx;
  result(0, 2) = xz + wy;
  result(1, 2) = yz - wx;
  result(2, 2) = 1.0f - (xx + yy);
  result(3, 3) = 1.0f;
  return result;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 result;
  result(0, 0) = v.x;
  result(1, 1) = v.y;
  result(2, 2) = v.z;
  result(3, 3) = 1.0f;
  return result;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // The angle is the vertical one, since aspect divides only x. 90 degrees gives tan(45) = 1 and
  // so f = 1.
  const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  const float depth = zNear - zFar;
  Matrix4x4 result;
  result(0, 0) = f / aspect;
  result(1, 1) = f;
  // With near 1 and far 3, depth is -2 and the two terms are -2 and -3. View z = -1 gives 2 - 3 =
  // -1 over w = 1, so -1; z = -3 gives 3 over w = 3, so 1.
  result(2, 2) = (zFar + zNear) / depth;
  result(2, 3) = 2.0f * zFar * zNear / depth;
  // Puts -z into w, the distance in front of the camera. Element (3, 3) must stay 0 for that.
  result(3, 2) = -1.0f;
  return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 result = identity;
  result(0, 0) = 2.0f / (right - left);
  result(1, 1) = 2.0f / (top - bottom);
  result(2, 2) = -2.0f / (zFar - zNear);
  // Shifts the range's midpoint to 0: for left 0 and right 800 the offset is -1, so x = 0 maps to
  // -1 and x = 800 to 1.
  result(0, 3) = -(right + left) / (right - left);
  result(1, 3) = -(top + bottom) / (top - bottom);
  result(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return result;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::inverse() const {
  // Only a determinant of exactly 0 counts as singular; a very small one is still inverted.
  if (determinant() == 0.0f) return zero;
  return FromGlm(glm::inverse(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm(*this)); }

bool Matrix4x4::isIdentity() const { return *this == identity; }

Quaternion Matrix4x4::rotation() const {
  // MultiplyVector leaves translation out and LookRotation normalises, so positive scale drops
  // out. The x axis is not read, so mirroring along it is lost.
  const Vector3 forward = MultiplyVector(Vector3::forward);
  const Vector3 up = MultiplyVector(Vector3::up);
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
  // Column lengths carry no sign, so a scale of -2 is reported as 2.
  return {Vector3(GetColumn(0)).magnitude(), Vector3(GetColumn(1)).magnitude(), Vector3(GetColumn(2)).magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4{p, 1.0f};
  // A w of 0 yields the zero vector instead of a division by zero. For affine matrices w is 1 and
  // the result matches MultiplyPoint3x4.
  const float w = r.w != 0.0f ? 1.0f / r.w : 0.0f;
  return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 result;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      // Applied to a vector, the product acts with b first and then a. Writing to a separate
      // result allows an operand to be the assignment's target.
      result(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
    }
  }
  return result;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c) {
    if (a.GetColumn(c) != b.GetColumn(c)) return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
  char buffer[64];
  for (int r = 0; r < 4; ++r) {
    std::snprintf(buffer, sizeof buffer, "%.5f\t%.5f\t%.5f\t%.5f\n", static_cast<double>(matrix(r, 0)),
                  static_cast<double>(matrix(r, 1)), static_cast<double>(matrix(r, 2)),
                  static_cast<double>(matrix(r, 3)));
    out << buffer;
  }
  return out;
}

}  // namespace engine
