#pragma once
// Seeded pseudo-random numbers, the same sequence for the same seed on every platform and run
// (xoshiro128** seeded through splitmix32). Random is the game's one shared stream, seeded with 1
// until Seed is called; Rng is an independent stream for code that owns its own. Main thread only.

#include <cstdint>
#include <type_traits>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Rng {
 public:
  explicit Rng(std::uint32_t seed = 1) { Seed(seed); }

  void Seed(std::uint32_t seed);
  // The next raw 32 bits.
  std::uint32_t NextUInt();

  // Uniform in [a, b): b is excluded. Returns a when b <= a.
  int Range(int a, int b);
  // Uniform in [a, b]: both ends included (also when b < a).
  float Range(float a, float b);
  // Mixed or other arithmetic types: floats if either is floating point, else ints
  // (so Range(0, 360.0f) is a float and Range(0, items.size()) an index).
  template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  auto Range(A a, B b) {
    if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>) {
      return Range(static_cast<float>(a), static_cast<float>(b));
    } else {
      return Range(static_cast<int>(a), static_cast<int>(b));
    }
  }
  // Uniform in [0, 1], both ends included.
  float value();
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  Vector3 onUnitSphere();
  // Uniformly distributed rotation.
  Quaternion rotation();
  // Hue, saturation, value and alpha each uniform in their range.
  Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                 float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                 float alphaMin = 1.0f, float alphaMax = 1.0f);

 private:
  std::uint32_t state_[4] = {};
};

class Random {
 public:
  static void Seed(std::uint32_t seed);
  static void InitState(int seed) { Seed(static_cast<std::uint32_t>(seed)); }

  // b excluded; returns a when b <= a. "1 to 8" inclusive is Range(1, 9).
  static int Range(int a, int b);
  // Both ends included.
  static float Range(float a, float b);
  // Mixed or other arithmetic types: floats if either is floating point, else ints
  // (so Range(0, 360.0f) is a float and Range(0, items.size()) an index).
  template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static auto Range(A a, B b) {
    if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>) {
      return Range(static_cast<float>(a), static_cast<float>(b));
    } else {
      return Range(static_cast<int>(a), static_cast<int>(b));
    }
  }
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                        float alphaMin = 1.0f, float alphaMax = 1.0f);

  // The shared stream itself, for code that takes an Rng&.
  static Rng& Source();
};

}  // namespace engine
