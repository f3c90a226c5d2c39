/*
 * Does arithmetic on large non-negative numbers held as an integer value_ and a power-of-1000
 * step_, and converts them to and from text. The operations work on a copy and pass their result
 * through Fixed, which shifts whole groups of three digits between value_ and step_. The public
 * constructors don't normalise, while Add and subtract compare by step first and so need
 * normalised operands. As an example, 1500 is value_ 1500000000 at step_ 1.
 */
#include "framework/mega_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/text/format.h"

namespace halvik {

namespace {

template <class T>
T ParseUnsigned(std::string_view text) {
  T out{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed, and overflow counts as an error too: a step of 70000 doesn't
  // fit 16 bits and throws.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("MegaNumber: '" + std::string(text) + "' is not a number");
  return out;
}

// A product or quotient as digits; only called with finite, non-negative values.
std::uint64_t Truncate(double value) {
  constexpr double kLimit = 18446744073709551616.0;  // 2^64
  // Converting a double of 2^64 or more to a 64-bit integer is undefined, so such values saturate.
  return value >= kLimit ? UINT64_MAX : static_cast<std::uint64_t>(value);
}

}  // namespace

const MegaNumber MegaNumber::zero{};

MegaNumber::MegaNumber(float value, std::uint16_t step) : step_(step) {
  float magnitude = std::isnan(value) ? 0.0f : std::min(std::fabs(value), 999.999f);
  // The cap above keeps value_ below 10^12. The product is formed in double because float holds
  // only about seven digits.
  value_ = static_cast<std::uint64_t>(static_cast<double>(magnitude) * 1e9);
}

MegaNumber::MegaNumber(std::string_view text) {
  std::size_t split = text.find('_');
  if (split == std::string_view::npos)
    throw std::invalid_argument("MegaNumber: '" + std::string(text) + "' has no step");
  value_ = ParseUnsigned<std::uint64_t>(text.substr(0, split));
  step_ = ParseUnsigned<std::uint16_t>(text.substr(split + 1));
}

std::string MegaNumber::ToString() const { return engine::Format("{0}_{1}", value_, step_); }

float MegaNumber::floatValue() const {
  // For value_ 12345678901, whole is 12 and group is 345, giving 12.345; lower digits are dropped.
  std::uint64_t whole = value_ / kPowers[3];
  std::uint64_t group = (value_ % kPowers[3]) / kPowers[2];
  return static_cast<float>(static_cast<double>(whole) + static_cast<double>(group) / 1000.0);
}

MegaNumber MegaNumber::Add(const MegaNumber& other) const {
  const MegaNumber& big = *this < other ? other : *this;
  const MegaNumber& small = *this < other ? *this : other;
  int difference = big.step_ - small.step_;
  MegaNumber result(big.value_, big.step_, true);
  // Scales the smaller operand to the larger step: 2000000000 at step 2 plus 5000000000 at step 1
  // gives 2005000000 at step 2. From a difference of 4 on, a normalised operand already
  // contributes 0, so the bound only protects the index.
  if (difference >= 0 && difference < 7) result.value_ += small.value_ / kPowers[static_cast<std::size_t>(difference)];
  result.Fixed();
  return result;
}

MegaNumber MegaNumber::subtract(const MegaNumber& other) const {
  if (!(other < *this)) return zero;
  int difference = step_ - other.step_;
  MegaNumber result(value_, step_, true);
  if (difference >= 0 && difference < 7) result.value_ -= other.value_ / kPowers[static_cast<std::size_t>(difference)];
  result.Fixed();
  return result;
}

MegaNumber MegaNumber::multiply(double v) const {
  if (!std::isfinite(v) || v < 0) return zero;
  MegaNumber result(value_, step_, true);
  // Moves thousands of the factor into the step to keep the product small: 5000000 becomes two
  // steps and a factor of 5.
  while (v > 1000) {
    result.step_ = static_cast<std::uint16_t>(result.step_ + 1);
    v /= 1000;
  }
  result.value_ = Truncate(static_cast<double>(result.value_) * v);
  result.Fixed();
  return result;
}

MegaNumber MegaNumber::divide(double v) const {
  if (!std::isfinite(v) || v <= 0) return zero;
  double quotient = static_cast<double>(value_) / v;
  // A small divisor can leave the digits' range; multiplying moves the step instead.
  if (quotient >= 1e18) return multiply(1.0 / v);
  MegaNumber result(Truncate(quotient), step_, true);
  result.Fixed();
  return result;
}

void MegaNumber::Fixed() {
  if (value_ == 0) {
    step_ = 0;
    return;
  }
  int group = -1;
  for (int i = 0; i <= 5; ++i) {
    if (value_ >= kPowers[static_cast<std::size_t>(i)] && value_ < kPowers[static_cast<std::size_t>(i) + 1]) {
      group = i;
      break;
    }
  }
  if (group < 0 || group == 3) return;
  if (group > 3) {
    // 2500000000000 at step 0 is in group 4 and becomes 2500000000 at step 1.
    step_ = static_cast<std::uint16_t>(step_ + (group - 3));
    value_ /= kPowers[static_cast<std::size_t>(group - 3)];
    return;
  }
  int borrow = 3 - group;
  // Numbers below 1 at step 0 can't be normalised and become zero, so 1 divided by 2 is zero.
  if (step_ < borrow) {
    value_ = 0;
    step_ = 0;
    return;
  }
  step_ = static_cast<std::uint16_t>(step_ - borrow);
  value_ *= kPowers[static_cast<std::size_t>(borrow)];
}

}  // namespace halvik
