#pragma once
// An axis-aligned 2D rectangle from (x, y) with a width and height.

#include <iosfwd>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMin() const { return y; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  void SetPosition(Vector2 p) { x = p.x; y = p.y; }
  void SetSize(Vector2 s) { width = s.x; height = s.y; }
  void SetCenter(Vector2 c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }
  // These keep the opposite edge where it is.
  void SetXMin(float v) { float oldMax = x + width; x = v; width = oldMax - x; }
  void SetXMax(float v) { width = v - x; }
  void SetYMin(float v) { float oldMax = y + height; y = v; height = oldMax - y; }
  void SetYMax(float v) { height = v - y; }

  // Min edges inside, max edges outside; a rect with a negative width or height holds nothing.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // True when the interiors share some area (both rects with non-negative sizes).
  constexpr bool Overlaps(Rect o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
};

constexpr bool operator==(Rect a, Rect b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(Rect a, Rect b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, Rect r);

}  // namespace engine
