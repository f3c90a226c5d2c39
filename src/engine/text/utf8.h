#pragma once
// UTF-8 helpers. Malformed bytes decode to U+FFFD, one per bad byte, so a broken text still shows.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t codePoint);
// Decodes one code point at `offset` and moves past it.
char32_t Next(std::string_view text, std::size_t& offset);
// Number of code points.
std::size_t Length(std::string_view text);
// Drops the last code point (nothing on an empty text).
void PopBack(std::string& text);
// The first `count` code points.
std::string Prefix(std::string_view text, std::size_t count);

}  // namespace engine::utf8
