#pragma once
// Text layout: rich-text runs, a face per character from the font's chain, HarfBuzz shaping left to
// right in font units, greedy line breaking (after spaces and between CJK characters, inside a word only
// when the word alone is wider than the line), alignment in a box, and best fit. Right-to-left texts are
// turned into visual order beforehand (LogicalToVisual), so lines are always laid out left to right.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/text/font.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextSettings {
  std::shared_ptr<Font> font;  // null: Font::Default()
  float fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = true;
  Color color = Color::white;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  bool operator==(const TextSettings&) const = default;
};

// One glyph to draw: `position` is the pen position on the baseline, in the box's space.
struct LaidGlyph {
  const FontFace* face = nullptr;
  std::uint32_t glyph = 0;
  Vector2 position;
  float size = 0;  // pixels per em
  Color color;
  bool bold = false;
  bool italic = false;
  std::uint32_t offset = 0;  // byte offset of its first character in the text
};

struct TextLine {
  float top = 0;       // in the box's space
  float baseline = 0;
  float height = 0;
  float width = 0;     // without trailing spaces
  int firstGlyph = 0;
  int glyphCount = 0;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // every line, kept or truncated
  float fontSize = 0;  // the size used (best fit may shrink it)
  bool truncated = false;
  bool wordsSplit = false;  // a word wider than the line was split across lines
};

class TextGenerator {
 public:
  // Lays the text out in `box` (y up; lines run down from its top).
  static TextLayout Layout(std::string_view text, const TextSettings& settings, const engine::Rect& box);
  // Width of the widest line with no wrapping.
  static float PreferredWidth(std::string_view text, const TextSettings& settings);
  // Height of all lines when wrapped at `width` (no wrapping with horizontal overflow).
  static float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
};

}  // namespace engine
