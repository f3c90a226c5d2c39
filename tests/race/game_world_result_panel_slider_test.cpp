// The result popups' multiplier bars: the zones of the coin and the gem bar at and around their bounds
// (the float value against double bounds), and the back-and-forth motion under random frame times.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/random.h"
#include "race/game_world_result_panel_slider.h"

namespace halvik {
namespace {

TEST(MultipleSliderZones, TheFloatValueMeetsTheBoundsAsDoubles) {
  struct Case {
    float value;
    int coin;
    int gem;
  } cases[] = {
      {0.0f, 2, 2},
      {0.3f, 5, 2},    // the float nearest 0.3 lies above 0.3
      {0.2999f, 2, 2},
      {0.35f, 5, 2},   // the float nearest 0.35 lies below 0.35
      {0.3501f, 5, 3},
      {0.45f, 5, 3},   // below 0.45
      {0.4501f, 8, 4},
      {0.5f, 8, 4},
      {0.55f, 5, 3},   // above 0.55
      {0.5499f, 8, 4},
      {0.65f, 5, 3},   // below 0.65
      {0.6501f, 5, 2},
      {0.7f, 5, 2},    // below 0.7
      {0.7001f, 2, 2},
      {1.0f, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ZoneOf(kCoinSliderZones, c.value).multiple, c.coin);
    EXPECT_EQ(ZoneOf(kGemSliderZones, c.value).multiple, c.gem);
  }
}

TEST(MultipleSliderZones, EachZoneHasItsSpeedAndArrowColour) {
  struct Case {
    float value;
    int multiple;
    float speedUp;
    int r, g, b;
  } cases[] = {
      {0.1f, 2, 1.0f, 238, 82, 75},
      {0.4f, 5, 1.3f, 255, 106, 0},
      {0.5f, 8, 1.5f, 75, 238, 75},
      {0.6f, 5, 1.3f, 255, 106, 0},
      {0.9f, 2, 1.0f, 238, 82, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MultipleSliderZone zone = ZoneOf(kCoinSliderZones, c.value);
    EXPECT_EQ(zone.multiple, c.multiple);
    EXPECT_FLOAT_EQ(zone.speedUp, c.speedUp);
    EXPECT_NEAR(zone.arrowColor.r * 255, c.r, 0.01);
    EXPECT_NEAR(zone.arrowColor.g * 255, c.g, 0.01);
    EXPECT_NEAR(zone.arrowColor.b * 255, c.b, 0.01);
    EXPECT_FLOAT_EQ(zone.arrowColor.a, 1.0f);
  }
}

// The bar driven the way the popups drive it: Step, then the zone's speed factor.
struct Bar {
  const MultipleSliderZones& zones;
  MultipleSliderMotion motion;
  float value = 1;
  void Frame(float dt) {
    value = motion.Step(value, dt);
    motion.sliderSpeedUp = ZoneOf(zones, value).speedUp;
  }
};

TEST(MultipleSliderMotion, TheBarRunsBackAndForthWithinItsRangeUnderRandomFrameTimes) {
  for (const MultipleSliderZones* zones : {&kCoinSliderZones, &kGemSliderZones}) {
    engine::Rng rng(20261228);
    Bar bar{*zones, {}, rng.Range(0.0f, 1.0f)};
    int bouncesAtZero = 0, bouncesAtOne = 0;
    for (int frame = 0; frame < 5000; ++frame) {
      const float before = bar.value;
      const bool rising = bar.motion.mStyle;
      bar.Frame(rng.Range(0.005f, 0.05f));
      ASSERT_GE(bar.value, 0.0f);
      ASSERT_LE(bar.value, 1.0f);
      if (bar.motion.mStyle != rising) {
        // A turn happens only at an end, and snaps to it.
        if (rising) {
          ++bouncesAtOne;
          ASSERT_EQ(bar.value, 1.0f);
        } else {
          ++bouncesAtZero;
          ASSERT_EQ(bar.value, 0.0f);
        }
      } else if (rising) {
        ASSERT_GT(bar.value, before);
      } else {
        ASSERT_LT(bar.value, before);
      }
    }
    EXPECT_GT(bouncesAtZero, 10);
    EXPECT_GT(bouncesAtOne, 10);
  }
}

TEST(MultipleSliderMotion, ASweepFromOneToZeroTakesAboutTwoSecondsAndABarFrozenStaysPut) {
  const float dt = 1.0f / 60.0f;
  // At the base speed of 0.5 per second, without the faster zones.
  MultipleSliderMotion plain;
  float value = 1;
  int frames = 0;
  while (!plain.mStyle && frames < 1000) {
    value = plain.Step(value, dt);
    ++frames;
  }
  EXPECT_NEAR(static_cast<float>(frames) * dt, 1.98f, 0.05f);
  EXPECT_EQ(value, 0.0f);
  // The faster middle zones shorten it.
  Bar bar{kCoinSliderZones, {}, 1};
  frames = 0;
  while (!bar.motion.mStyle && frames < 1000) {
    bar.Frame(dt);
    ++frames;
  }
  EXPECT_LT(static_cast<float>(frames) * dt, 1.8f);

  MultipleSliderMotion frozen;
  frozen.sliderCantMove = true;
  EXPECT_EQ(frozen.Step(0.42f, dt), 0.42f);
  // The bounce test runs while frozen: an end value still turns the bar.
  EXPECT_EQ(frozen.Step(0.005f, dt), 0.0f);
  EXPECT_TRUE(frozen.mStyle);
}

}  // namespace
}  // namespace halvik
