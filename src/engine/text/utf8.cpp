/*
 * Converts between UTF-8 bytes and code points. Decode, Length, PopBack and Prefix all step
 * through the text with Next, so they agree on what counts as one code point, malformed bytes
 * included; Encode builds its result with Append. Next reads the byte at `offset` without a bounds
 * check, so callers keep `offset` below the text's size.
 */
#include "engine/text/utf8.h"

namespace engine::utf8 {

char32_t Next(std::string_view text, std::size_t& offset) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(offset);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++offset;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text gives up its lead byte only: a tail of E2 82 decodes
  // to two U+FFFD.
  if (offset + static_cast<std::size_t>(extra) >= text.size()) {
    ++offset;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = byte(offset + static_cast<std::size_t>(i));
    if ((c & 0xC0) != 0x80) {
      ++offset;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms are refused through `minimum`: C0 80 yields 0, below 0x80. Surrogates and
  // values above U+10FFFF go the same way.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++offset;
    return 0xFFFD;
  }
  offset += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(Next(text, i));
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) Append(out, cp);
  return out;
}

std::size_t Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) Next(text, i);
  return count;
}

void PopBack(std::string& text) {
  if (text.empty()) return;
  std::size_t i = text.size() - 1;
  // Step back over continuation bytes, at most three.
  for (int n = 0; n < 3 && i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++n) --i;
  // Decoding from the supposed lead byte must land exactly on the end. With a tail of E2 82 it
  // moves one byte, so only the 82 is dropped.
  std::size_t probe = i;
  Next(text, probe);
  if (probe != text.size()) i = text.size() - 1;  // the tail was not one well-formed code point
  text.resize(i);
}

std::string Prefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n) Next(text, i);
  return std::string(text.substr(0, i));
}

}  // namespace engine::utf8
