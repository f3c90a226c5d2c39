#pragma once
// Names and values of the enumerations that tables, spreadsheets and sprite names spell out. Each
// enumeration registers its members by specialising EnumMembers<E>.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace halvik {

struct EnumMember {
  std::string_view name;
  int value;
};

template <class E>
struct EnumMembers;  // specialise with: static constexpr std::array<EnumMember, N> list{...};

// A member name (case-sensitive), a decimal number (any value, member or not), or several of either
// joined by ",", combined bit-wise; white space around each part is allowed.
std::optional<int> ParseEnumText(std::string_view text, std::span<const EnumMember> members);

template <class E>
std::span<const EnumMember> MembersOf() {
  return EnumMembers<E>::list;
}

// The cell rule of the configuration tables: a text that does not parse gives -1, the member None.
template <class E>
E ParseEnumCell(std::string_view cell) {
  return static_cast<E>(ParseEnumText(cell, MembersOf<E>()).value_or(-1));
}

template <class E>
std::optional<E> TryParseEnum(std::string_view text) {
  auto value = ParseEnumText(text, MembersOf<E>());
  if (!value) return std::nullopt;
  return static_cast<E>(*value);
}

// The member's name; empty when no member has the value.
template <class E>
std::string_view EnumName(E value) {
  for (const EnumMember& member : MembersOf<E>())
    if (member.value == static_cast<int>(value)) return member.name;
  return {};
}

template <class E>
bool IsEnumMember(E value) {
  return !EnumName(value).empty();
}

}  // namespace halvik
