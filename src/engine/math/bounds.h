#pragma once
// An axis-aligned box by centre and half-size (extents).

#include <iosfwd>

#include "engine/math/vector.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, as the usual constructor of a box does; extents become size / 2.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetSize(Vector3 size) { extents = size * 0.5f; }
  void SetMinMax(Vector3 min, Vector3 max);

  // Grows to hold the point or the other box.
  void Encapsulate(Vector3 point);
  void Encapsulate(const Bounds& other);
  // Adds amount to the size on every axis (half on each side).
  void Expand(float amount);
  void Expand(Vector3 amount);

  // Faces count as inside.
  bool Contains(Vector3 point) const;
  // Touching faces count as intersecting.
  bool Intersects(const Bounds& other) const;
  // The point itself when inside, else the nearest point on the surface.
  Vector3 ClosestPoint(Vector3 point) const;
  float SqrDistance(Vector3 point) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Bounds& b);

}  // namespace engine
