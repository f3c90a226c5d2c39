/*
 * Pins down what the engine's random source promises: exact draws for a fixed seed, integer ranges
 * that leave out the top, float ranges that reach both ends, and shapes and rotations of unit
 * size. Local generators start from literal seeds, so the statistical bounds give the same verdict
 * on each run. The last test covers the static Random calls, which share one source: it reseeds
 * that source, then checks it against a fresh Rng making the same calls in the same order.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// Seeds whose first draw is the top and the bottom raw value (found by search once).
constexpr std::uint32_t kSeedFirstDrawOne = 2168589;
constexpr std::uint32_t kSeedFirstDrawZero = 7343654;

TEST(Rng, SameSeedSameSequenceOnEveryPlatform) {
  // Fixed algorithm: these numbers must never change, or saved seeds replay differently.
  Rng rng(1);
  EXPECT_EQ(rng.NextUInt(), 2442144158u);
  EXPECT_EQ(rng.NextUInt(), 3238099751u);
  EXPECT_EQ(rng.NextUInt(), 3819917871u);

  Rng a(42);
  Rng b(42);
  Rng c(43);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const int fromA = a.Range(0, 1000);
    EXPECT_EQ(fromA, b.Range(0, 1000));
    differences += fromA != c.Range(0, 1000);
  }
  // Two unrelated sequences over 1000 values agree about once in 1000 draws, so nearly all 100
  // pairs should differ.
  EXPECT_GT(differences, 90);

  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.value(), b.value());
  EXPECT_EQ(a.insideUnitSphere(), b.insideUnitSphere());
}

TEST(Rng, IntRangeExcludesTheTopAndIsEven) {
  Rng rng(5);
  int counts[4] = {};
  for (int i = 0; i < 8000; ++i) {
    const int v = rng.Range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    ++counts[v];
  }
  // 8000 draws over 4 values average 2000 each; a margin of 200 is about five standard deviations.
  for (int count : counts) {
    EXPECT_GT(count, 1800);
    EXPECT_LT(count, 2200);
  }
  bool sawOne = false;
  bool sawEight = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(1, 9);  // "1 to 8"
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 8);
    sawOne |= v == 1;
    sawEight |= v == 8;
  }
  EXPECT_TRUE(sawOne && sawEight);

  // An empty or reversed integer range returns its first argument, and -3 is the one value in [-3,
  // -2).
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 3), 5);
  EXPECT_EQ(rng.Range(-3, -2), -3);
  // This range is 2^32 - 1 wide, which does not fit in an int, so a signed subtraction of the ends
  // would overflow.
  for (int i = 0; i < 100; ++i) {
    const int wide = rng.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
  bool sawNegative = false;
  for (int i = 0; i < 100; ++i) sawNegative |= rng.Range(INT_MIN, INT_MAX) < 0;
  EXPECT_TRUE(sawNegative);
}

TEST(Rng, FloatRangeIncludesBothEnds) {
  EXPECT_EQ(Rng(kSeedFirstDrawOne).value(), 1.0f);
  EXPECT_EQ(Rng(kSeedFirstDrawZero).value(), 0.0f);
  // Equality is exact, because interpolating from 0.1f could miss 0.7f by a rounding step.
  EXPECT_EQ(Rng(kSeedFirstDrawOne).Range(0.1f, 0.7f), 0.7f);
  EXPECT_EQ(Rng(kSeedFirstDrawZero).Range(0.1f, 0.7f), 0.1f);
  EXPECT_EQ(Rng(kSeedFirstDrawOne).Range(2.5f, 0.5f), 0.5f);  // reversed ends

  Rng rng(9);
  float low = 10;
  float high = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = rng.Range(0.5f, 2.5f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 2.5f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // 0.02 is 1% of the range's width, so 10000 draws practically must land that close to each end.
  EXPECT_LT(low, 0.52f);
  EXPECT_GT(high, 2.48f);
  EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
}

TEST(Rng, MixedArgumentsPickTheRightRange) {
  Rng rng(3);
  const std::vector<int> items(3);
  // An int next to a size_t must still pick the integer range, or the index 3 could come out; a
  // single float argument is enough to pick the float one.
  static_assert(std::is_same_v<decltype(rng.Range(0, items.size())), int>);
  static_assert(std::is_same_v<decltype(rng.Range(0, 360.0f)), float>);
  static_assert(std::is_same_v<decltype(Random::Range(0.5, 2.5)), float>);
  for (int i = 0; i < 100; ++i) EXPECT_LT(rng.Range(0, items.size()), 3);
}

TEST(Rng, ShapesAndColours) {
  Rng rng(11);
  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(rng.insideUnitSphere().sqrMagnitude(), 1.0f);
    EXPECT_LE(rng.insideUnitCircle().sqrMagnitude(), 1.0f);
    EXPECT_NEAR(rng.onUnitSphere().magnitude(), 1.0f, 1e-5);
    const Quaternion q = rng.rotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5);
    const Color c = rng.ColorHSV();
    EXPECT_EQ(c.a, 1.0f);
    for (float channel : {c.r, c.g, c.b}) {
      EXPECT_GE(channel, 0.0f);
      EXPECT_LE(channel, 1.0f);
    }
  }
}

TEST(Random, SharedSourceFollowsItsSeed) {
  Random::Seed(1234);
  Rng same(1234);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), same.Range(0, 100));
  EXPECT_EQ(Random::value(), same.value());
  Random::InitState(1234);
  EXPECT_EQ(Random::Range(0, 100), Rng(1234).Range(0, 100));
}

}  // namespace
}  // namespace engine
