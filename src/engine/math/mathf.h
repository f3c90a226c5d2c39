#pragma once
// Scalar helpers. Angles are in degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a denormal).
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  // Mixed int/float arguments give the common type, so Max(0, speed) is a float.
  template <typename T>
    requires std::is_arithmetic_v<T>
  static constexpr T Abs(T v) { return v < T(0) ? -v : v; }
  template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr std::common_type_t<A, B> Min(A a, B b) {
    using C = std::common_type_t<A, B>;
    return C(a) < C(b) ? C(a) : C(b);
  }
  template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr std::common_type_t<A, B> Max(A a, B b) {
    using C = std::common_type_t<A, B>;
    return C(a) > C(b) ? C(a) : C(b);
  }
  // An empty list gives 0, as there is nothing to pick.
  template <typename T>
  static constexpr T Min(std::initializer_list<T> values) {
    return values.size() == 0 ? T(0) : std::min(values);
  }
  template <typename T>
  static constexpr T Max(std::initializer_list<T> values) {
    return values.size() == 0 ? T(0) : std::max(values);
  }
  template <typename V, typename A, typename B>
    requires std::is_arithmetic_v<V> && std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr std::common_type_t<V, A, B> Clamp(V value, A min, B max) {
    using C = std::common_type_t<V, A, B>;
    C v = C(value);
    if (v < C(min)) return C(min);
    if (v > C(max)) return C(max);
    return v;
  }
  static constexpr float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Lerps along the shorter way round the circle.
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest signed difference from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // Critically damped spring toward target; currentVelocity carries state between calls. The caller
  // passes its frame's deltaTime (game or unscaled), before the optional maxSpeed.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float deltaTime, float maxSpeed = Infinity);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float deltaTime, float maxSpeed = Infinity);
  // Hermite ease between from and to, t clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // t wrapped into [0, length).
  static float Repeat(float t, float length);
  // t bounced back and forth over [0, length].
  static float PingPong(float t, float length);
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  // Equal within a relative 1e-6 (or a few of the smallest floats near zero).
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  static float Round(float f);
  // Out-of-range values saturate to the int limits; NaN gives 0.
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float p) { return std::exp(p); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  // Trigonometry in radians.
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  static int ClosestPowerOfTwo(int value);
  // False for zero and negative values.
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
  // The smallest power of two >= value; 0 for values <= 0.
  static int NextPowerOfTwo(int value);

  // Deterministic 2D gradient noise in [0, 1]; 0.5 on integer lattice points.
  static float PerlinNoise(float x, float y);
};

}  // namespace engine
