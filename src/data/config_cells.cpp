/*
 * Turns raw table text into values: one function cuts text at a literal separator, the others read
 * a single cell. The splitter and the trimmer hand back views into the caller's text, so that text
 * must outlive the parts. The number and flag parsers trim white space first and then accept a
 * cell only as a whole, so "12a" fails rather than giving 12.
 */
#include "data/config_cells.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace halvik {

namespace config_cells {

// The separator must not be empty: the search moves on by its length and would otherwise never
// advance.
void SplitKeepEmpty(std::string_view text, std::string_view separator, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, at - start));
    // A separator at the very end leaves start equal to the text's length, so the next round adds
    // a last empty part: "a," gives "a" and "".
    start = at + separator.size();
  }
}

std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  SplitKeepEmpty(text, separator, parts);
  return parts;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ParseInt(std::string_view cell) {
  std::string_view text = TrimWhite(cell);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  long long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + (c - '0');
    // One past the largest int is let through because the sign is applied later: "-2147483648"
    // needs 2147483648 here, while the same digits without the minus are refused by the range
    // check below. Leaving early also keeps value from overflowing on long cells.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(value);
}

std::optional<float> TryParseFloat(std::string_view cell) {
  std::string_view text = TrimWhite(cell);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Rebuild the number without group separators, checking the shape on the way.
  std::string clean;
  clean.reserve(text.size());
  std::size_t i = 0;
  int digits = 0;
  // A comma is skipped only after a digit, and group sizes are not checked: "1,234.5" and
  // "12,34.5" both become 1234.5, while ",5" stops here and fails for want of digits.
  while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits > 0))) {
    if (text[i] != ',') {
      clean.push_back(text[i]);
      ++digits;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    clean.push_back('.');
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      clean.push_back(text[i]);
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    std::size_t exponentDigits = 0;
    while (j < text.size() && IsDigit(text[j])) {
      exponent.push_back(text[j++]);
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
    clean += exponent;
    i = j;
  }
  if (i != text.size()) return std::nullopt;
  float value = 0.0f;
  // from_chars ignores the locale and reports a value outside the float range, such as 1e39, as an
  // error, which ends as nullopt.
  auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (error != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

float ParseFloat(std::string_view cell) { return TryParseFloat(cell).value_or(0.0f); }

namespace {

// `lower` must already be in lower case, since only text is folded.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool ParseBool(std::string_view cell) { return EqualsIgnoringCase(TrimWhite(cell), "true"); }

}  // namespace config_cells

}  // namespace halvik
