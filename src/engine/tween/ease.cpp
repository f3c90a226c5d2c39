/*
 * Computes easing curves and maps them to and from their names. EaseValue holds the closed
 * formulas itself and hands the bounce and elastic families to OutBounce and Elastic. The in and
 * in-out bounces are mirrored or halved forms of OutBounce. Nothing is stored between calls.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDefaultOvershoot = 1.70158f;

// Four parabolas joined where each reaches 1. Since n is d squared, the first gives exactly 1 at t
// = 1/d; the later ones dip to 0.75, 0.9375 and 0.984375 in between.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Elastic(Ease ease, float t, float amplitude, float period) {
  // The decaying power is still about 0.001 at the far end, so both ends are returned exactly
  // instead of computed.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (period <= 0.0f) period = ease == Ease::InOutElastic ? 0.45f : 0.3f;
  float shift;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    shift = period / 4.0f;
  } else {
    // The shift makes amplitude * wave(0) equal -1, so the out curve starts at 0 and the in-out
    // halves meet at 0.5. With amplitude 1 this is a quarter period. An amplitude below 1 would
    // put asin out of its domain, hence the clamp above.
    shift = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
  }
  auto wave = [&](float u) { return std::sin((u - shift) * 2.0f * kPi / period); };
  switch (ease) {
    case Ease::InElastic: return -(amplitude * std::pow(2.0f, 10.0f * (t - 1.0f)) * wave(t - 1.0f));
    case Ease::OutElastic: return amplitude * std::pow(2.0f, -10.0f * t) * wave(t) + 1.0f;
    default: {
      float u = t * 2.0f - 1.0f;
      if (u < 0.0f) return -0.5f * amplitude * std::pow(2.0f, 10.0f * u) * wave(u);
      return 0.5f * amplitude * std::pow(2.0f, -10.0f * u) * wave(u) + 1.0f;
    }
  }
}

// Must stay in the order of the Ease enum: ParseEase casts the index to an Ease and EaseName
// indexes by the value.
constexpr std::array<std::string_view, 25> kNames = {
    "Linear",     "InSine",      "OutSine",     "InOutSine",   "InQuad",     "OutQuad",      "InOutQuad",
    "InCubic",    "OutCubic",    "InOutCubic",  "InQuart",     "OutQuart",   "InOutQuart",   "InExpo",
    "OutExpo",    "InOutExpo",   "InBack",      "OutBack",     "InOutBack",  "InBounce",     "OutBounce",
    "InOutBounce", "InElastic",  "OutElastic",  "InOutElastic"};

}  // namespace

float EaseValue(Ease ease, float t, float param, float period) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack: {
      // Only a negative `param` picks the default; 0 is taken as given and leaves a plain cubic.
      // With the default the curve dips to about -0.1 near t = 0.42.
      float s = param < 0.0f ? kDefaultOvershoot : param;
      return (s + 1.0f) * t * t * t - s * t * t;
    }
    case Ease::OutBack: {
      float s = param < 0.0f ? kDefaultOvershoot : param;
      float u = t - 1.0f;
      return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      float s = (param < 0.0f ? kDefaultOvershoot : param) * 1.525f;
      if (t < 0.5f) return (std::pow(2.0f * t, 2.0f) * ((s + 1.0f) * 2.0f * t - s)) / 2.0f;
      return (std::pow(2.0f * t - 2.0f, 2.0f) * ((s + 1.0f) * (t * 2.0f - 2.0f) + s) + 2.0f) / 2.0f;
    }
    // The in curve is the out curve turned around in both time and value.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: return Elastic(ease, t, param, period);
  }
  return t;
}

// The match is exact, case included; on failure `out` keeps its value.
bool ParseEase(std::string_view name, Ease& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

std::string_view EaseName(Ease ease) {
  auto index = static_cast<std::size_t>(ease);
  // A value outside the enum reads as "Linear", in line with EaseValue, which returns t for it.
  return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace engine
