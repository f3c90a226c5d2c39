#pragma once
// Inline rich-text tags: <b>, <i>, <size=N> and <color=#RRGGBB[AA] or a colour name>, each closed by its
// </tag>. A tag that doesn't parse, or a closing tag with nothing of its kind open, is ordinary text; a tag
// left open runs to the end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct TextStyle {
  float size = 14;
  Color color = Color::white;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

struct StyledRun {
  std::u32string text;
  std::vector<std::uint32_t> offsets;  // byte offset of each character in the tagged text
  TextStyle style;
};

// The text split into runs of one style; with richText false, one run of the whole text.
std::vector<StyledRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText = true);
// The text with its tags removed.
std::string StripRichText(std::string_view text);

// One tag as it appears in a text, for tools that move text around tags (the right-to-left helper).
struct RichTag {
  enum class Kind { Bold, Italic, Size, Color };
  Kind kind;
  bool closing;
  std::string text;  // the tag as written, "<size=32>"
};
// Parses a tag starting at text[offset] == '<'; its length, or 0 when it is not a tag.
std::size_t ParseRichTag(std::string_view text, std::size_t offset, RichTag& tag);

}  // namespace engine
