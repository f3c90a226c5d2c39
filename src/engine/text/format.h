#pragma once
// Composite formatting in the .NET style with the invariant culture: "{index[,alignment][:format]}" items,
// "{{" and "}}" for braces, the standard numeric formats (C, D, E, F, G, N, P, R, X with a precision)
// and custom numeric formats ("0.#", "#,##0", "00", "0.00E+0", sections split by ";").
//
// Number texts follow .NET Core 3.0 and later, with these fixed choices:
// - A float or double with no format (or "G", "R") is the shortest text that reads back as the same value
//   of its own type. It turns to exponent form ("1E-07"; "1.5E+10" for a float) when the exponent is
//   below -4 or the integer part would need more than max(digits, 9) places for a float, max(digits, 17)
//   for a double. -0 keeps its sign ("-0"); NaN and the infinities are "NaN", "Infinity", "-Infinity".
// - Custom formats first take a float to 7 and a double to 15 significant digits, as .NET does; the
//   standard formats with a precision start from the shortest text. Either way the digits are then rounded
//   half away from zero ("0.#" of 0.25 is "0.3", "F0" of 2.5 is "3").
// - A negative value that rounds to zero under a format shows no sign ("0.0" of -0.01 is "0.0").
// - Percent has no space before the sign: "P0" of 0.1 is "10%"; currency is "¤1,234.00", negative
//   "(¤1,234.00)".
// - Precisions above 999 are refused.
// A malformed composite (unclosed or stray brace, index past the arguments, a format the argument cannot
// take) throws FormatError.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
concept FormatInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// One argument of a composite format. Text arguments are viewed, not copied: an argument lives only for
// the call that formats it.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text };

  template <FormatInteger T>
  FormatArg(T value) : bits_(static_cast<int>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = value;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = value;
    }
  }
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}
  FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
  FormatArg(char value) : kind_(Kind::Char), char_(value) {}
  FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
  FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}

  Kind kind() const { return kind_; }
  // Appends the argument formatted with `format` (empty: the default text).
  void AppendTo(std::string& out, std::string_view format) const;

 private:
  Kind kind_ = Kind::Text;
  int bits_ = 0;  // width of an integer argument, for "X" of negative values
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  float float_ = 0;
  double double_ = 0;
  bool bool_ = false;
  char char_ = 0;
  std::string_view text_;
};

// Formats with a list of arguments known only at run time.
std::string FormatArgs(std::string_view composite, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view composite, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(composite, list);
}

// The default text of a number ("0.1", "1E-07"), and a number under one format string ("0.0", "P0").
std::string ToString(float value);
std::string ToString(double value);
std::string ToString(const FormatArg& value, std::string_view format);

}  // namespace engine
