#pragma once
// The multiplier bar of the result popups: a value in 0..1 that runs back and forth under an arrow, and
// the multiple, speed factor and arrow colour of the zone the value is in. The level result and the gem
// result share the motion and differ only in their zones.

#include "engine/math/color.h"

namespace halvik {

// The zones of one bar. The float value is compared with the four bounds in double precision (so the
// float nearest a bound may fall on either side of it) and with 1 in single precision:
//   value <= low, or high < value <= 1          -> outer
//   low < value < midLow, or midHigh < value <= high -> middle
//   anything else (midLow <= value <= midHigh)  -> centre
struct MultipleSliderZones {
  double low, midLow, midHigh, high;
  int outerMultiple, middleMultiple, centreMultiple;
};

struct MultipleSliderZone {
  int multiple;
  float speedUp;
  engine::Color arrowColor;
};

// The level result's bar: x2, x5, x8.
inline constexpr MultipleSliderZones kCoinSliderZones{0.3, 0.45, 0.55, 0.7, 2, 5, 8};
// The gem result's bar: x2, x3, x4.
inline constexpr MultipleSliderZones kGemSliderZones{0.35, 0.45, 0.55, 0.65, 2, 3, 4};

MultipleSliderZone ZoneOf(const MultipleSliderZones& zones, float value);

// The bar's motion state; Step moves `value` one frame and bounces it at the ends.
struct MultipleSliderMotion {
  static constexpr float kSpeed = 0.5f;  // bar travel per second at speed factor 1
  float sliderSpeed = kSpeed;
  float sliderSpeedUp = 1;
  bool mStyle = false;  // true = rising; the bar starts falling
  bool sliderCantMove = false;

  // Moves by sliderSpeed x sliderSpeedUp x deltaTime (scaled time) unless frozen, clamps to 0..1, then
  // bounces: at or below 0.01 while falling it turns rising at 0; at or above 0.99 while rising it turns
  // falling at 1. The bounce test runs while frozen too.
  float Step(float value, float deltaTime);
};

}  // namespace halvik
