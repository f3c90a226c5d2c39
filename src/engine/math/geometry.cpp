/*
 * Implements axis-aligned box operations and the text form of boxes and rectangles. A box is kept
 * as centre plus half-size, so corner-based work reads min() and max() and writes back through
 * SetMinMax.
 */
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/math/bounds.h"
#include "engine/math/rect.h"

namespace engine {

std::ostream& operator<<(std::ostream& out, Rect r) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", static_cast<double>(r.x),
                static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
  return out << buffer;
}

// The centre is derived from the new extents, so they come first: min (0,0,0) and max (4,2,2) give
// extents (2,1,1) and centre (2,1,1).
void Bounds::SetMinMax(Vector3 min, Vector3 max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

// amount is added to the full size, so Expand(2) moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
void Bounds::Expand(Vector3 amount) { extents += amount * 0.5f; }

bool Bounds::Contains(Vector3 point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

// Boxes that merely touch count as intersecting, since the comparisons include equality.
bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min(), hi = max();
  const Vector3 otherLo = other.min(), otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
         hi.z >= otherLo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
  const Vector3 lo = min(), hi = max();
  // max(lo, min(p, hi)) rather than std::clamp, which needs lo <= hi.
  return {std::max(lo.x, std::min(point.x, hi.x)), std::max(lo.y, std::min(point.y, hi.y)),
          std::max(lo.z, std::min(point.z, hi.z))};
}

// Gives 0 for a point inside or on the box, because ClosestPoint then returns the point itself.
float Bounds::SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "Center: " << b.center << ", Extents: " << b.extents;
}

}  // namespace engine
