/*
 * Turns a bar value into its zone and moves the bar by one frame. Step knows nothing of zones: the
 * caller looks up the zone of the value it returned and stores that zone's speed factor in the
 * motion, so a new factor acts from the following step.
 */
#include "race/game_world_result_panel_slider.h"

#include <algorithm>

namespace halvik {

namespace {

const engine::Color kOuterColor(238 / 255.0f, 82 / 255.0f, 75 / 255.0f, 1);
const engine::Color kMiddleColor(255 / 255.0f, 106 / 255.0f, 0 / 255.0f, 1);
const engine::Color kCentreColor(75 / 255.0f, 238 / 255.0f, 75 / 255.0f, 1);

}  // namespace

MultipleSliderZone ZoneOf(const MultipleSliderZones& zones, float value) {
  // The bounds are doubles on purpose: the float nearest 0.3 lies above 0.3 and so in the middle zone.
  const double v = value;
  if (v <= zones.low || (v > zones.high && value <= 1.0f)) return {zones.outerMultiple, 1.0f, kOuterColor};
  if ((v > zones.low && v < zones.midLow) || (v > zones.midHigh && v <= zones.high))
    return {zones.middleMultiple, 1.3f, kMiddleColor};
  return {zones.centreMultiple, 1.5f, kCentreColor};
}

float MultipleSliderMotion::Step(float value, float deltaTime) {
  if (!sliderCantMove) {
    const float travel = sliderSpeed * sliderSpeedUp * deltaTime;
    value += mStyle ? travel : -travel;
  }
  value = std::clamp(value, 0.0f, 1.0f);  // the bar's range
  // The direction test stops a bar resting at an end from turning twice: falling to 0.008 gives 0
  // and rising, and the next frame fails this test.
  if (value <= 0.01f && !mStyle) {
    mStyle = true;
    value = 0;
  } else if (value >= 0.99f && mStyle) {
    mStyle = false;
    value = 1;
  }
  return value;
}

}  // namespace halvik
