#pragma once
// Where a UI rectangle lands in an offscreen picture, and how much of that place two pictures differ
// in: what the screenshot tests use to tell a drawn panel from an empty one.

#include <algorithm>
#include <cmath>

#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"

namespace popup_test {

struct PixelBox {
  int x0, y0, x1, y1;
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// The node's rectangle in the picture (bottom row first) through the canvas's camera, clamped to it;
// empty for a node without a rectangle.
inline PixelBox BoxOf(engine::Node& node, engine::Camera& eye, int width, int height) {
  auto* rect = node.Get<engine::ui::Rect>();
  if (!rect) return {0, 0, 0, 0};
  PixelBox box{width, height, 0, 0};
  for (engine::Vector3 corner : rect->GetWorldCorners()) {
    engine::Vector3 p = eye.WorldToScreenPoint(corner);
    box.x0 = std::min(box.x0, static_cast<int>(std::floor(p.x)));
    box.y0 = std::min(box.y0, static_cast<int>(std::floor(p.y)));
    box.x1 = std::max(box.x1, static_cast<int>(std::ceil(p.x)));
    box.y1 = std::max(box.y1, static_cast<int>(std::ceil(p.y)));
  }
  return {std::clamp(box.x0, 0, width), std::clamp(box.y0, 0, height), std::clamp(box.x1, 0, width),
          std::clamp(box.y1, 0, height)};
}

// The share of the box's pixels that differ between the two pictures.
inline float ChangedShare(const engine::Texture2D& a, const engine::Texture2D& b, const PixelBox& box) {
  int changed = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.08f) ++changed;
    }
  return box.area() > 0 ? static_cast<float>(changed) / static_cast<float>(box.area()) : 0.0f;
}

}  // namespace popup_test
