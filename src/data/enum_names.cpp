/*
 * Turns enumeration text into an integer. ParseEnumText cuts the text at commas, ParsePart
 * resolves each piece as a number or a member name, and the pieces are OR-ed together.
 */
#include "data/enum_names.h"

#include <charconv>
#include <cstdint>

#include "data/config_cells.h"

namespace halvik {

namespace {

std::optional<int> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without this digit check "+-5" would pass as -5.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  // The wider type lets "-2147483648" be negated before the range check.
  long long value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> ParsePart(std::string_view part, std::span<const EnumMember> members) {
  part = config_cells::TrimWhite(part);
  if (auto number = ParseNumber(part)) return number;
  for (const EnumMember& member : members)
    if (member.name == part) return member.value;
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseEnumText(std::string_view text, std::span<const EnumMember> members) {
  if (config_cells::TrimWhite(text).empty()) return std::nullopt;
  int combined = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    auto value = ParsePart(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start),
                           members);
    // One bad part rejects the whole text, and an empty part is bad: "1," gives nothing.
    if (!value) return std::nullopt;
    // "1,4" gives 5.
    combined |= *value;
    if (comma == std::string_view::npos) return combined;
    start = comma + 1;
  }
}

}  // namespace halvik
