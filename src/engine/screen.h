#pragma once
// The display the game draws on: size in pixels, density and the safe area. The window sets them; tests
// set them directly. Positions are pixels with the origin at the bottom-left corner, y up.

#include "engine/math/rect.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // The part of the screen no notch or rounded corner covers, in pixels from the bottom-left corner.
  static engine::Rect safeArea();

  // Keeps the safe-area insets.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  // Insets from each edge, in pixels.
  static void SetSafeAreaInsets(float left, float bottom, float right, float top);

  // Back to 720 x 1280 portrait, 320 dpi, no insets (Engine::Reset does this).
  static void Reset();

  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;
  static constexpr float kDefaultDpi = 320.0f;
};

}  // namespace engine
