/*
 * Holds the display's size, density and insets in one shared state that the setters clamp, so the
 * getters need few checks of their own.
 */
#include "engine/screen.h"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  float insetLeft = 0, insetBottom = 0, insetRight = 0, insetTop = 0;
};

ScreenState& S() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

// At 720 x 1280 with insets of 40 below and 80 above, this gives {0, 40, 720, 1160}. Insets larger
// than the screen give a size of 0, not a negative one.
engine::Rect Screen::safeArea() {
  const ScreenState& s = S();
  float w = std::max(0.0f, static_cast<float>(s.width) - s.insetLeft - s.insetRight);
  float h = std::max(0.0f, static_cast<float>(s.height) - s.insetBottom - s.insetTop);
  return {s.insetLeft, s.insetBottom, w, h};
}

// At least 1 pixel each way, so dividing by either is defined.
void Screen::SetSize(int width, int height) {
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : kDefaultDpi; }

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  ScreenState& s = S();
  s.insetLeft = std::max(0.0f, left);
  s.insetBottom = std::max(0.0f, bottom);
  s.insetRight = std::max(0.0f, right);
  s.insetTop = std::max(0.0f, top);
}

void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
