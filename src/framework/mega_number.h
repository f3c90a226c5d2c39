#pragma once
// A compact large number: a mantissa with three fractional digit groups and a power-of-1000 step. The
// number is value / 10^9 x 1000^step; normalised, value lies in [10^9, 10^12) (a mantissa of 1 to
// 999.999) and zero is value 0 at step 0. There are no negative numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace halvik {

class MegaNumber {
 public:
  static constexpr int precision = 3;
  static constexpr std::array<std::uint64_t, 7> kPowers{1ull,
                                                        1000ull,
                                                        1000000ull,
                                                        1000000000ull,
                                                        1000000000000ull,
                                                        1000000000000000ull,
                                                        1000000000000000000ull};
  static const MegaNumber zero;

  MegaNumber() = default;
  // value = truncate(min(|value|, 999.999) x 10^9), step as given, not normalised. NaN counts as 0.
  MegaNumber(float value, std::uint16_t step);
  // "value_step", as ToString writes it; throws std::invalid_argument for any other text.
  explicit MegaNumber(std::string_view text);
  static MegaNumber Parse(std::string_view text) { return MegaNumber(text); }

  std::string ToString() const;
  // The mantissa to its first fractional group; the step is not applied.
  float floatValue() const;
  int currentStep() const { return step_; }

  MegaNumber Add(const MegaNumber& other) const;
  // Zero unless other is smaller.
  MegaNumber subtract(const MegaNumber& other) const;
  // A negative, NaN or infinite factor gives zero, as does dividing by zero or by a negative value.
  MegaNumber multiply(double v) const;
  MegaNumber divide(double v) const;

  bool Equals(const MegaNumber& other) const { return value_ == other.value_ && step_ == other.step_; }
  std::size_t Hash() const { return std::hash<std::uint64_t>{}(value_ * 31 + step_); }

  friend MegaNumber operator+(const MegaNumber& a, const MegaNumber& b) { return a.Add(b); }
  friend MegaNumber operator-(const MegaNumber& a, const MegaNumber& b) { return a.subtract(b); }
  friend MegaNumber operator*(const MegaNumber& a, double d) { return a.multiply(d); }
  friend MegaNumber operator*(double d, const MegaNumber& a) { return a.multiply(d); }
  friend MegaNumber operator/(const MegaNumber& a, double d) { return a.divide(d); }
  // Ordered by step, then value; meaningful for normalised numbers.
  friend bool operator<(const MegaNumber& a, const MegaNumber& b) {
    return a.step_ < b.step_ || (a.step_ == b.step_ && a.value_ < b.value_);
  }
  friend bool operator>(const MegaNumber& a, const MegaNumber& b) { return b < a; }
  friend bool operator==(const MegaNumber& a, const MegaNumber& b) { return a.Equals(b); }
  friend bool operator<=(const MegaNumber& a, const MegaNumber& b) { return a < b || a == b; }
  friend bool operator>=(const MegaNumber& a, const MegaNumber& b) { return a > b || a == b; }

  // Brings value into [10^9, 10^12) by moving the step; a value of 10^18 or more is left alone.
  void Fixed();

 private:
  MegaNumber(std::uint64_t value, std::uint16_t step, bool) : value_(value), step_(step) {}

  std::uint64_t value_ = 0;
  std::uint16_t step_ = 0;
};

}  // namespace halvik

template <>
struct std::hash<halvik::MegaNumber> {
  std::size_t operator()(const halvik::MegaNumber& n) const noexcept { return n.Hash(); }
};
