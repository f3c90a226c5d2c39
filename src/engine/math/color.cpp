/*
 * Converts colours between linear and gamma space, RGB and HSV, float and byte channels, and hex
 * text. Float channels may exceed 1 and are limited only where a conversion says so; going to
 * Color32 always clamps, and the hex writers go through it. Alpha is left alone by the linear and
 * gamma curves.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace engine {
namespace {

// The sRGB curve: a straight piece near black, then a power. 0.5 becomes about 0.214, and ToGamma
// turns that back into 0.5.
float ToLinear(float c) {
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
  if (c <= 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

std::uint8_t ToByte(float c) { return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(c) * 255.0f)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color Color::linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
Color Color::gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }
float Color::maxColorComponent() const { return std::max({r, g, b}); }

Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Splits the hue circle into six sectors, with f as the position inside one. For h = 0.25, s = v =
// 1: h6 = 1.5, sector 1, f = 0.5, q = 0.5 and p = 0, giving (0.5, 1, 0).
Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color result{v, v, v, 1.0f};
  if (s == 0.0f) return result;
  if (v == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Keeps the sector in range should rounding bring h6 up to 6.
  const int sector = std::min(static_cast<int>(std::floor(h6)), 5);
  const float f = h6 - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: result = {v, t, p, 1.0f}; break;
    case 1: result = {q, v, p, 1.0f}; break;
    case 2: result = {p, v, t, 1.0f}; break;
    case 3: result = {p, q, v, 1.0f}; break;
    case 4: result = {t, p, v, 1.0f}; break;
    default: result = {v, p, q, 1.0f}; break;
  }
  if (!hdr) {
    result.r = Mathf::Clamp01(result.r);
    result.g = Mathf::Clamp01(result.g);
    result.b = Mathf::Clamp01(result.b);
  }
  return result;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float max = std::max({rgb.r, rgb.g, rgb.b});
  const float min = std::min({rgb.r, rgb.g, rgb.b});
  const float delta = max - min;
  v = max;
  // Greys and black have no hue, and returning here also avoids dividing by zero.
  if (max <= 0.0f || delta <= 0.0f) {
    h = 0.0f;
    s = 0.0f;
    return;
  }
  s = delta / max;
  float hue;
  if (rgb.r == max) {
    hue = (rgb.g - rgb.b) / delta;
  } else if (rgb.g == max) {
    hue = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    hue = 4.0f + (rgb.r - rgb.g) / delta;
  }
  hue /= 6.0f;
  // Red with more blue than green comes out negative: (1, 0, 0.5) gives about -0.083, which wraps
  // to 0.917.
  if (hue < 0.0f) hue += 1.0f;
  h = hue;
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 a, Color32 b, float t) {
  t = Mathf::Clamp01(t);
  auto channel = [t](std::uint8_t from, std::uint8_t to) {
    // The difference is taken as int, so fading downwards works. The result is truncated: 0 to 255
    // at 0.5 gives 127.
    return static_cast<std::uint8_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// Accepts # with 3, 4, 6 or 8 hex digits; colour names fail. The output is written only on
// success.
bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
  if (text.empty() || text[0] != '#') return false;
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int values[8] = {};
  for (size_t i = 0; i < n; ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return false;
  }
  // Alpha stays opaque when the text has none: #F80 gives 255, 136, 0, 255.
  int channels[4] = {0, 0, 0, 255};
  if (n <= 4) {
    for (size_t i = 0; i < n; ++i) channels[i] = values[i] * 17;  // 0xF -> 0xFF
  } else {
    for (size_t i = 0; i < n / 2; ++i) channels[i] = values[2 * i] * 16 + values[2 * i + 1];
  }
  color = Color32(static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                  static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3]));
  return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color color) {
  const Color32 c(color);
  // Six digits and the closing zero take 7 bytes.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

std::string ColorUtility::ToHtmlStringRGBA(Color color) {
  const Color32 c(color);
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buffer;
}

std::ostream& operator<<(std::ostream& out, Color c) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r),
                static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
  return out << buffer;
}

std::ostream& operator<<(std::ostream& out, Color32 c) {
  // Without the casts the stream would write the bytes as characters.
  return out << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace engine
