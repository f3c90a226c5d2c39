/*
 * Strict text-to-value parsing on top of std::from_chars, which is independent of the locale. Each
 * numeric parser trims the text, drops one leading plus sign and accepts the result only if the
 * whole remainder was consumed. Failures go through one helper that throws with the untrimmed text
 * in the message.
 */
#include "framework/net_package.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace halvik {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Marked noreturn so that a function may end in this call without returning a value, as To_bool
// does.
[[noreturn]] void Bad(std::string_view text, const char* kind) {
  throw std::invalid_argument("'" + std::string(text) + "' is not " + kind);
}

template <class T>
T ParseInteger(std::string_view text, const char* kind) {
  std::string_view body = Trim(text);
  // std::from_chars takes a minus sign but no plus sign, so "+7" would fail without this.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  T out{};
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), out);
  // The end check rejects trailing characters, as in "12a"; the error code covers overflow, so
  // "256" read as a byte throws instead of wrapping to 0.
  if (body.empty() || error != std::errc() || end != body.data() + body.size()) Bad(text, kind);
  return out;
}

}  // namespace

double StringConvertPackege::To_double(std::string_view text) {
  std::string_view body = Trim(text);
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double out = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), out);
  if (body.empty() || error != std::errc() || end != body.data() + body.size()) Bad(text, "a number");
  return out;
}

float StringConvertPackege::To_float(std::string_view text) {
  double value = To_double(text);
  // Only finite values are range checked: "1e39" throws, while an infinity or NaN spelled out in
  // the text passes through unchanged.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) Bad(text, "a float");
  return static_cast<float>(value);
}

bool StringConvertPackege::To_bool(std::string_view text) {
  std::string lower;
  for (char c : Trim(text)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  Bad(text, "a bool");
}

std::uint8_t StringConvertPackege::To_byte(std::string_view text) { return ParseInteger<std::uint8_t>(text, "a byte"); }

std::int64_t StringConvertPackege::To_long(std::string_view text) {
  return ParseInteger<std::int64_t>(text, "a long");
}

std::int32_t StringConvertPackege::To_int(std::string_view text) { return ParseInteger<std::int32_t>(text, "an int"); }

}  // namespace halvik
