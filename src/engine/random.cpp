/*
 * Generates the pseudo-random stream and shapes its raw 32-bit words into ranges, points,
 * rotations and colours. Every result comes from NextUInt, which advances the four state words, so
 * the order and number of calls decide all later values. The float helpers go through value(),
 * while the integer range uses the raw word. The Random functions forward to one shared Rng, so
 * all their callers draw from the same sequence.
 */
#include "engine/random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Steps the caller's state and returns a scrambled copy of it, so repeated calls on one variable
// give successive words.
std::uint32_t SplitMix32(std::uint32_t& state) {
  std::uint32_t z = (state += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace

void Rng::Seed(std::uint32_t seed) {
  std::uint32_t s = seed;
  for (std::uint32_t& word : state_) word = SplitMix32(s);
  // xoshiro must not start from all zeros.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t Rng::NextUInt() {
  // The result is taken from the state before it is advanced. The xor steps below feed each other,
  // so reordering them changes the sequence for every seed.
  const std::uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

// The high half of word * span is the offset from a, and the low half decides rejection. For
// Range(0, 10) the threshold is 2^32 mod 10 = 6: word 0x80000000 gives high 5, low 0 and is
// redrawn, while 0x80000001 gives low 10 and returns 5. An empty range returns without using a
// draw.
int Rng::Range(int a, int b) {
  if (b <= a) return a;
  // Lemire's multiply-and-reject: unbiased over any span up to 2^32 - 1.
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  std::uint64_t product = std::uint64_t{NextUInt()} * span;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  // The threshold is below span, so a low half of at least span is accepted without paying for the
  // modulo.
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = std::uint64_t{NextUInt()} * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(product >> 32));
}

float Rng::value() {
  // 24 random bits over 2^24 - 1, so both 0 and 1 can come out exactly.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Rng::Range(float a, float b) {
  const float result = a + (b - a) * value();
  // Rounding in the sum could step one ulp past an end.
  return std::clamp(result, std::min(a, b), std::max(a, b));
}

Vector3 Rng::insideUnitSphere() {
  for (;;) {
    // Braces evaluate left to right, so x, y and z take successive draws in a fixed order. About
    // half the cube's points fall outside the sphere, so the number of draws varies.
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Rng::insideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Rng::onUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    const float sqrMag = p.sqrMagnitude();
    // Points too near the centre would lose their direction to rounding.
    if (sqrMag <= 1.0f && sqrMag > 1e-6f) return p / std::sqrt(sqrMag);
  }
}

Quaternion Rng::rotation() {
  // Uniform over rotations (Shoemake's subgroup method).
  const float u1 = value();
  const float a = value() * 2.0f * Mathf::PI;
  const float b = value() * 2.0f * Mathf::PI;
  // The squares of s1 and s2 add up to 1, so the quaternion is already near unit length and
  // Normalize only removes rounding error.
  const float s1 = std::sqrt(1.0f - u1);
  const float s2 = std::sqrt(u1);
  return Quaternion::Normalize({s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b), s2 * std::cos(b)});
}

Color Rng::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                    float valueMax, float alphaMin, float alphaMax) {
  // Four draws are used in this order even when a range is a single value, so changing the limits
  // does not shift later results.
  const float h = Mathf::Lerp(hueMin, hueMax, value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, value());
  const float v = Mathf::Lerp(valueMin, valueMax, value());
  Color color = Color::HSVToRGB(h, s, v, true);
  color.a = Mathf::Lerp(alphaMin, alphaMax, value());
  return color;
}

Rng& Random::Source() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static Rng source(1);
  return source;
}

void Random::Seed(std::uint32_t seed) { Source().Seed(seed); }
int Random::Range(int a, int b) { return Source().Range(a, b); }
float Random::Range(float a, float b) { return Source().Range(a, b); }
float Random::value() { return Source().value(); }
Vector3 Random::insideUnitSphere() { return Source().insideUnitSphere(); }
Vector2 Random::insideUnitCircle() { return Source().insideUnitCircle(); }
Vector3 Random::onUnitSphere() { return Source().onUnitSphere(); }
Quaternion Random::rotation() { return Source().rotation(); }
Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  return Source().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin, alphaMax);
}

}  // namespace engine
