#pragma once
// 4x4 float matrix, column-major (m[column * 4 + row]), acting on column vectors: M * v.
//
// Clip space follows OpenGL: view space is right-handed with the camera looking down -z, and
// Perspective/Ortho map view z in [-near, -far] to normalized depth [-1, 1]. A camera's world-to-view
// matrix is Scale(1, 1, -1) * inverse(camera-to-world), since the world is left-handed with z forward.

#include <iosfwd>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};

  constexpr Matrix4x4() = default;
  // Four columns.
  constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
      : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr float& operator[](int index) { return m[index]; }
  constexpr float operator[](int index) const { return m[index]; }

  Vector4 GetColumn(int index) const;
  void SetColumn(int index, Vector4 column);
  Vector4 GetRow(int index) const;
  void SetRow(int index, Vector4 row);

  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // The object-to-world matrix of a thing at `from` facing `to` (forward +z), not a view matrix.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

  // Zero matrix when singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  // Full transform with perspective divide.
  Vector3 MultiplyPoint(Vector3 point) const;
  // Affine transform: ignores the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  // Rotation and scale only.
  Vector3 MultiplyVector(Vector3 vector) const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{
    Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
// Approximate, column by column as Vector4 ==.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

}  // namespace engine
