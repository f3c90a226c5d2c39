/*
 * Holds RGBA colours as floats or bytes, with channel arithmetic, blending and conversion to and
 * from text. The two types convert into each other implicitly, so either can be passed where the
 * other is wanted, but going to bytes clamps and rounds and so loses precision. Arithmetic is
 * defined on the float type and does not clamp, so sums may leave 0..1 until something narrows
 * them. Equality is approximate for floats and exact for bytes.
 */
#pragma once
// Colours: Color holds linear-range floats (usually 0..1), Color32 holds bytes.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/vector.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // A default-constructed Color has alpha 0 and so equals clear, whereas the three-argument
  // constructor gives alpha 1.
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // Declared here and defined after the struct, because a constexpr object of type Color needs the
  // type to be complete.
  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // There is no range check: an index other than 0, 1 or 2, negative ones included, selects alpha.
  constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  // Perceived brightness.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // sRGB <-> linear on r, g and b; alpha unchanged.
  Color linear() const;
  Color gamma() const;
  float maxColorComponent() const;

  static Color Lerp(Color a, Color b, float t);
  // t is not clamped, so t = 2 from 0.2 to 0.5 gives 0.8. Alpha is blended like the other
  // channels.
  static constexpr Color LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // h, s and v in 0..1; alpha is 1. With hdr false the result is clamped to 0..1.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
  static void RGBToHSV(Color rgb, float& h, float& s, float& v);

  // Explicit, so a Color reaches Vector4 overloads only through a written cast, as in operator==
  // below.
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// A warm yellow, not (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
constexpr Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
// Alpha is multiplied too, so a tint with alpha 0.5 also halves the opacity.
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Scales alpha along with the colour: white * 0.5f has alpha 0.5, not 1.
constexpr Color operator*(Color a, float f) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }
constexpr Color operator*(float f, Color a) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }
constexpr Color operator/(Color a, float f) { return {a.r / f, a.g / f, a.b / f, a.a / f}; }
constexpr Color& operator+=(Color& a, Color b) { return a = a + b; }
constexpr Color& operator-=(Color& a, Color b) { return a = a - b; }
constexpr Color& operator*=(Color& a, Color b) { return a = a * b; }
constexpr Color& operator*=(Color& a, float f) { return a = a * f; }
// Approximate, as Vector4 ==.
constexpr bool operator==(Color a, Color b) { return Vector4(a) == Vector4(b); }
constexpr bool operator!=(Color a, Color b) { return !(a == b); }

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel round(clamp01(c) * 255), halves to even.
  Color32(Color c);  // NOLINT(google-explicit-constructor)
  // The end points are exact, 0 to 0 and 255 to 1, but byte 128 gives about 0.502 and so does not
  // match gray's 0.5.
  constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  static Color32 Lerp(Color32 a, Color32 b, float t);
};

// A Color compared with a Color32 fits this overload and the float one equally well, so convert
// one side explicitly.
constexpr bool operator==(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
constexpr bool operator!=(Color32 a, Color32 b) { return !(a == b); }

struct ColorUtility {
  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of either case). Missing alpha is opaque.
  // On failure returns false and leaves color unchanged.
  static bool TryParseHtmlString(std::string_view text, Color& color);
  // "RRGGBB" and "RRGGBBAA", upper case, no '#'.
  static std::string ToHtmlStringRGB(Color color);
  static std::string ToHtmlStringRGBA(Color color);
};

std::ostream& operator<<(std::ostream& out, Color c);
std::ostream& operator<<(std::ostream& out, Color32 c);

}  // namespace engine
